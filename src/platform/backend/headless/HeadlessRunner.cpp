#include "platform/backend/headless/HeadlessRunner.h"

#include <cmath>

#include "platform/trace/EventTrace.h"

namespace Engine {

HeadlessRunner::HeadlessRunner(FrameLoop& loop) : loop_(loop) {
    // Real time follows the simulated clock, so timings measured in real time repeat too.
    loop_.SetRealClock([this] { return static_cast<double>(frames_) * kFrameTime; });
}

void HeadlessRunner::Run(long long frames) {
    EventTrace::Emit("start", {{"frameTime", kFrameTime}});
    for (long long i = 0; i < frames; ++i) {
        loop_.Step(kFrameTime);
        ++frames_;
    }
    EventTrace::Emit("end", {{"frames", frames_}});
}

long long HeadlessRunner::FramesFor(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<long long>(std::llround(seconds / kFrameTime));
}

}  // namespace Engine
