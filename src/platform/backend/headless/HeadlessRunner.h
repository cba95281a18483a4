#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/loop/FrameLoop.h"

namespace Engine {

class HeadlessDisplay;
class InputScript;
class WavWriter;

struct ScreenshotRequest {
    double time = 0.0;  // engine time of the frame to draw
    std::string file;
};

// Runs the real frame loop with no window and no sound card, at a fixed frame time, so a run
// is repeatable: the same frames, times and (seeded) random draws every time. Only the frames a
// screenshot asks for are drawn.
class HeadlessRunner {
  public:
    static constexpr double kFrameTime = 1.0 / 60.0;
    // The longest run the command line accepts: a day. Longer is a typo, and the frame and
    // sample counts stay far from overflowing.
    static constexpr double kMaxSeconds = 24.0 * 60.0 * 60.0;
    static constexpr long long kMaxFrames = 24LL * 60 * 60 * 60;

    HeadlessRunner(FrameLoop& loop, HeadlessDisplay* display);
    ~HeadlessRunner();
    void SetScreenshots(std::vector<ScreenshotRequest> shots);
    // Scripted touches, fed as the engine time reaches them.
    void SetScript(InputScript script);
    // Records the mixed sound of the whole run (N frames give N/60 s) as a 48 kHz stereo WAV.
    // False, with one log line, when the file cannot be created.
    bool RecordAudio(const std::string& path);

    static constexpr int kBlockFrames = 256;
    static constexpr int kFramesPerFrame = 48000 / 60;
    // Runs frames frames and writes "start" and "end" to the event trace. False when a
    // screenshot or the sound recording could not be written; the run goes on regardless, and
    // a recording that fails stops there with one log line.
    bool Run(long long frames);
    // The frame whose start engine time is nearest to seconds; 0 for negative or NaN, and the
    // largest count for times beyond it.
    static long long FramesFor(double seconds);

  private:
    void RenderHook();
    void MixFrame();
    void RecordingFailed();

    FrameLoop& loop_;
    HeadlessDisplay* display_;
    std::unique_ptr<InputScript> script_;
    std::vector<ScreenshotRequest> shots_;  // sorted by time
    std::size_t nextShot_ = 0;
    long long frames_ = 0;
    bool ok_ = true;
    std::unique_ptr<WavWriter> wav_;
    std::string wavPath_;
    long long mixed_ = 0;     // sample frames mixed so far
    long long recorded_ = 0;  // of them, written to the WAV
    long long toRecord_ = 0;
    float block_[kBlockFrames * 2] = {};
};

}  // namespace Engine
