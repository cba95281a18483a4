/*
 * Produces sine and saw samples one call at a time from a shared phase, so each call to either
 * wave moves the phase one sample on.
 */
#include "assetc/audio/Oscillator.h"

#include <cmath>
#include <numbers>

#include "assetc/audio/Pcm.h"

namespace Assetc {

double Oscillator::Advance(double hz) {
    const double before = phase_;
    phase_ += hz / Pcm::kSampleRate;
    phase_ -= std::floor(phase_);
    return before;
}

float Oscillator::Sine(double hz) {
    return static_cast<float>(std::sin(2 * std::numbers::pi * Advance(hz)));
}

float Oscillator::Saw(double hz) {
    const double dt = hz / Pcm::kSampleRate;
    const double t = Advance(hz);
    double value = 2 * t - 1;
    // Near the wrap a curve replaces the hard jump. With dt = 0.1, t = 0 gives 0 instead of -1,
    // and t = 0.95 gives 0.65 instead of 0.9.
    if (t < dt) {
        const double x = t / dt;
        value -= x + x - x * x - 1;
    } else if (t > 1 - dt) {
        const double x = (t - 1) / dt;
        value -= x * x + x + x + 1;
    }
    return static_cast<float>(value);
}

}  // namespace Assetc
