#pragma once

#include <functional>

#include "platform/scene/Scene.h"

namespace Engine {

// One engine step per display frame:
// input → fixed ticks (each followed by fixed-step waits) → per-frame ticks → frame tasks
// waiting for the next frame, seconds or async work → late ticks → render → end-of-frame
// waits → deferred destroys.
class FrameLoop {
  public:
    static constexpr double kFixedStep = 0.02;
    // A long stall (a debugger, a slow load) is not caught up beyond this much time.
    static constexpr double kMaxFrameTime = 0.25;

    explicit FrameLoop(Scene& scene);
    ~FrameLoop();

    // Feeds the input queue (a backend's events, a script) before the frame takes it.
    void SetInputHook(std::function<void()> hook) { input_ = std::move(hook); }
    void SetRenderHook(std::function<void()> hook) { render_ = std::move(hook); }
    // Real time since start-up in seconds; by default the steady clock from construction.
    void SetRealClock(std::function<double()> clock);

    void Step(double frameTime);

    Scene& scene() { return scene_; }
    int fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

  private:
    void UpdateGuiPointer();

    Scene& scene_;
    std::function<void()> input_;
    std::function<void()> render_;
    double accumulator_ = 0.0;
    int fixedStepsLastFrame_ = 0;
};

}  // namespace Engine
