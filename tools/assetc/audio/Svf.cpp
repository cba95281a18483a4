/*
 * Turns a cutoff and a resonance into three coefficients, then runs samples through two integrator
 * states that survive a change of cutoff.
 */
#include "assetc/audio/Svf.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "assetc/audio/Pcm.h"

namespace Assetc {

void Svf::Set(double hz, double q) {
    // The tangent below blows up at half the sample rate, so the cutoff stops at 21600 Hz.
    hz = std::clamp(hz, 10.0, Pcm::kSampleRate * 0.45);
    const double g = std::tan(std::numbers::pi * hz / Pcm::kSampleRate);
    const double k = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void Svf::Process(double x) {
    const double v3 = x - s2_;
    band_ = a1_ * s1_ + a2_ * v3;
    low_ = s2_ + a2_ * s1_ + a3_ * v3;
    s1_ = 2 * band_ - s1_;
    s2_ = 2 * low_ - s2_;
}

}  // namespace Assetc
