/*
 * Computes each amplitude shape from one raised-cosine rise, adding an exponential for decays.
 */
#include "assetc/audio/Envelope.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Assetc {

double Envelope::Rise(double t, double length) {
    // A zero length is a step, which also avoids dividing by zero.
    if (length <= 0) return t >= 0 ? 1.0 : 0.0;
    const double x = std::clamp(t / length, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

double Envelope::AttackDecay(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return Rise(t, attack);
    return std::exp(-(t - attack) / decay);
}

double Envelope::Bump(double t, double length, double edge) {
    return Bump(t, length, edge, edge);
}

double Envelope::Bump(double t, double length, double attack, double release) {
    if (t < 0 || t > length) return 0;
    // Where the slopes overlap the peak stays below 1: length, attack and release of 1 give 0.25
    // at t = 0.5.
    return Rise(t, attack) * Rise(length - t, release);
}

}  // namespace Assetc
