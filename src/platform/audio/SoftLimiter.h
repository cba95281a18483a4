#pragma once

namespace Engine {

// The master bus safety net: samples up to -3 dBFS pass untouched; above that a tanh knee bends
// them smoothly towards full scale, so any sum of voices stays within [-1, 1] without hard
// clipping. Stateless, so it cannot pump or lag.
class SoftLimiter {
  public:
    static constexpr float kThreshold = 0.70794578f;  // -3 dBFS

    static float Apply(float x);
    static void Process(float* samples, int count);
};

}  // namespace Engine
