#pragma once

#include <functional>

namespace Engine {

struct TimeState {
    float frameTime = 1.0f / 60.0f;
    float fixedStep = 0.02f;
    double time = 0.0;
    double fixedTime = 0.0;
    long long frameCount = 0;
    bool inFixedStep = false;
    std::function<double()> realClock;
};

// The engine's clocks, as the frame loop sets them. Engine time is the time at the start of the
// current frame; inside a fixed tick the frame time is the fixed step.
class Time {
  public:
    static float frameTime() { return state_.frameTime; }
    static float fixedStep() { return state_.fixedStep; }
    static double time() { return state_.time; }
    static double fixedTime() { return state_.fixedTime; }
    static long long frameCount() { return state_.frameCount; }
    static double realTimeSinceStartup() {
        return state_.realClock ? state_.realClock() : state_.time;
    }
    static bool inFixedStep() { return state_.inFixedStep; }

  private:
    friend class FrameLoop;
    static inline TimeState state_;
};

}  // namespace Engine
