#include "platform/loop/FrameLoop.h"

#include <algorithm>
#include <chrono>

#include "platform/audio/Mixer.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/render/Gui.h"

namespace Engine {

FrameLoop::FrameLoop(Scene& scene) : scene_(scene) {
    scene_.MakeCurrent();
    Time::state_ = {};
    Time::state_.fixedStep = static_cast<float>(kFixedStep);
    auto start = std::chrono::steady_clock::now();
    Time::state_.realClock = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

FrameLoop::~FrameLoop() {
    Time::state_.realClock = nullptr;
}

void FrameLoop::SetRealClock(std::function<double()> clock) {
    Time::state_.realClock = std::move(clock);
}

// The development overlay's buttons answer the first finger, or the mouse.
void FrameLoop::UpdateGuiPointer() {
    Vec2 p = Input::mousePosition();
    bool up = Input::GetMouseButtonUp(0);
    if (Input::touchCount() > 0) {
        const Touch& t = Input::GetTouch(0);
        p = t.position;
        up = t.phase == TouchPhase::Ended;
    }
    Gui::SetPointer({p.x, static_cast<float>(Screen::height()) - p.y}, up);
}

void FrameLoop::Step(double frameTime) {
    TimeState& t = Time::state_;
    double dt = std::clamp(frameTime, 0.0, kMaxFrameTime);
    t.frameTime = static_cast<float>(dt);

    if (input_) input_();
    Input::BeginFrame();
    UpdateGuiPointer();
    scene_.RunPendingStarts();

    // The slack keeps 0.02 s steps from drifting a frame late when frame times are not exact
    // multiples (1/60 s).
    accumulator_ += dt;
    fixedStepsLastFrame_ = 0;
    while (accumulator_ + 1e-9 >= kFixedStep) {
        accumulator_ -= kFixedStep;
        t.inFixedStep = true;
        t.frameTime = static_cast<float>(kFixedStep);
        scene_.FixedTick();
        scene_.tasks().ResumeFixedWaits();
        t.fixedTime += kFixedStep;
        t.inFixedStep = false;
        ++fixedStepsLastFrame_;
    }
    accumulator_ = std::max(accumulator_, 0.0);
    t.frameTime = static_cast<float>(dt);

    scene_.RunPendingStarts();
    scene_.Tick();
    scene_.tasks().ResumeFrameWaits();
    scene_.LateTick();
    if (render_) render_();
    scene_.tasks().ResumeEndOfFrameWaits();
    scene_.FlushDestroys();
    // Clips the audio thread has let go of are freed here, on the main thread.
    Mixer::Shared().CollectGarbage();

    t.time += dt;
    ++t.frameCount;
}

}  // namespace Engine
