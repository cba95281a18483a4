#include "platform/audio/SoftLimiter.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float SoftLimiter::Apply(float x) {
    float magnitude = std::fabs(x);
    if (!(magnitude > kThreshold)) return x;
    constexpr float kHeadroom = 1.0f - kThreshold;
    // Slope 1 at the threshold (no kink), approaching 1 as the input grows.
    float over = std::tanh((magnitude - kThreshold) / kHeadroom);
    float limited = std::min(1.0f, kThreshold + kHeadroom * over);
    return std::copysign(limited, x);
}

void SoftLimiter::Process(float* samples, int count) {
    for (int i = 0; i < count; ++i)
        samples[i] = Apply(samples[i]);
}

}  // namespace Engine
