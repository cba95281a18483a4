#pragma once

namespace Engine {

// The simulated clock of a headless run: every frame lasts exactly one frame time.
class HeadlessClock {
  public:
    explicit HeadlessClock(double frameTime = 1.0 / 60.0) : frameTime_(frameTime) {}
    double FrameTime() const { return frameTime_; }
    // Real time since start-up in a headless run is the simulated time, so runs are repeatable.
    double Now() const { return static_cast<double>(frames_) * frameTime_; }
    void Advance() { ++frames_; }

  private:
    double frameTime_;
    long long frames_ = 0;
};

}  // namespace Engine
