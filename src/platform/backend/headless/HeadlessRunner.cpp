#include "platform/backend/headless/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/audio/Mixer.h"
#include "platform/audio/WavWriter.h"
#include "platform/backend/headless/HeadlessDisplay.h"
#include "platform/backend/headless/InputScript.h"
#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/trace/EventTrace.h"

namespace Engine {

HeadlessRunner::HeadlessRunner(FrameLoop& loop, HeadlessDisplay* display)
    : loop_(loop), display_(display) {
    // Real time follows the simulated clock, so timings measured in real time repeat too.
    loop_.SetRealClock([this] { return static_cast<double>(frames_) * kFrameTime; });
    loop_.SetRenderHook([this] { RenderHook(); });
    loop_.SetInputHook([this] {
        // The app may switch its render resolution as it starts, in the first frame; the first
        // starts run before any scripted point is placed, so points at t = 0 land on the screen
        // the app draws, as a real finger's would.
        if (frames_ == 0) loop_.scene().RunPendingStarts();
        if (!script_) return;
        // Engine time sums frame times; the slack keeps "at 0.5" on frame 30 at 1/60 s.
        script_->FeedUntil(Time::time() + 1e-6, [](Vec2 world) {
            Camera* cam = Camera::main();
            return cam ? cam->WorldToScreenPoint(Vec3(world)).xy() : world;
        });
    });
}

bool HeadlessRunner::RecordAudio(const std::string& path) {
    wav_ = std::make_unique<WavWriter>();
    wavPath_ = path;
    if (wav_->Open(path)) return true;
    RecordingFailed();
    return false;
}

void HeadlessRunner::RecordingFailed() {
    Log::Error("headless: cannot write the sound to " + wavPath_ + ": " +
               std::strerror(wav_->error()));
    wav_.reset();
    ok_ = false;
}

// The mixer runs in step with the simulated clock: after each frame, whole blocks until the mix
// has reached the end of that frame's time. A sound asked for during frame N therefore starts at
// most one block after frame N's audio time, as on a sound card.
void HeadlessRunner::MixFrame() {
    long long target = frames_ * kFramesPerFrame;
    while (mixed_ < target) {
        Mixer::Shared().Mix(block_, kBlockFrames);
        mixed_ += kBlockFrames;
        if (!wav_) continue;
        long long take = std::min<long long>(kBlockFrames, toRecord_ - recorded_);
        if (take <= 0) continue;
        if (wav_->Write(block_, static_cast<int>(take)))
            recorded_ += take;
        else
            RecordingFailed();
    }
}

HeadlessRunner::~HeadlessRunner() {
    loop_.SetInputHook(nullptr);
    loop_.SetRenderHook(nullptr);
}

void HeadlessRunner::SetScript(InputScript script) {
    script_ = std::make_unique<InputScript>(std::move(script));
}

void HeadlessRunner::SetScreenshots(std::vector<ScreenshotRequest> shots) {
    shots_ = std::move(shots);
    std::stable_sort(shots_.begin(), shots_.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    nextShot_ = 0;
}

void HeadlessRunner::RenderHook() {
    long long frame = Time::frameCount();
    while (nextShot_ < shots_.size() && FramesFor(shots_[nextShot_].time) <= frame) {
        const ScreenshotRequest& shot = shots_[nextShot_++];
        bool written = display_ && display_->Screenshot(shot.file);
        ok_ = ok_ && written;
        if (written)
            EventTrace::Emit("screenshot", [&] { return nlohmann::json{{"file", shot.file}}; });
    }
    Renderer::EndFrame();
}

bool HeadlessRunner::Run(long long frames) {
    EventTrace::Emit("start", [&] { return nlohmann::json{{"frameTime", kFrameTime}}; });
    toRecord_ = (frames_ + frames) * kFramesPerFrame;
    // Wall-clock cost of the frames, for the trace: the headless mode doubles as a benchmark.
    auto began = std::chrono::steady_clock::now();
    double slowest = 0.0;
    for (long long i = 0; i < frames; ++i) {
        auto frameBegan = std::chrono::steady_clock::now();
        loop_.Step(kFrameTime);
        ++frames_;
        MixFrame();
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - frameBegan)
                                        .count());
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (wav_ && !wav_->Close()) RecordingFailed();
    for (; nextShot_ < shots_.size(); ++nextShot_) {
        Log::Warning("no screenshot " + shots_[nextShot_].file + ": the run ended first");
        ok_ = false;
    }
    EventTrace::Emit("end", [&] {
        return nlohmann::json{{"frames", frames_},
                              {"wallSeconds", wall},
                              {"meanFrameMs", frames > 0 ? wall * 1000.0 / frames : 0.0},
                              {"slowestFrameMs", slowest}};
    });
    return ok_;
}

long long HeadlessRunner::FramesFor(double seconds) {
    if (!(seconds > 0.0)) return 0;
    double frames = std::round(seconds / kFrameTime);
    // 2^63 is exact as a double; anything from there up does not fit a long long.
    constexpr double kTooMany = 9223372036854775808.0;
    if (frames >= kTooMany) return std::numeric_limits<long long>::max();
    return static_cast<long long>(frames);
}

}  // namespace Engine
