#pragma once

#include "platform/loop/FrameLoop.h"

namespace Engine {

// Runs the real frame loop with no window and no sound card, at a fixed frame time, so a run
// is repeatable: the same frames, times and (seeded) random draws every time.
class HeadlessRunner {
  public:
    static constexpr double kFrameTime = 1.0 / 60.0;

    explicit HeadlessRunner(FrameLoop& loop);
    // Runs frames frames and writes "start" and "end" to the event trace.
    void Run(long long frames);
    static long long FramesFor(double seconds);

  private:
    FrameLoop& loop_;
    long long frames_ = 0;
};

}  // namespace Engine
