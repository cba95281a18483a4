/*
 * Draws from a 32-bit xorshift state, which must never be zero because zero only ever yields zero
 * again.
 */
#include "assetc/audio/Noise.h"

namespace Assetc {

std::uint32_t Noise::Bits() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Noise::Next() {
    return static_cast<float>(Uniform(-1.0, 1.0));
}

double Noise::Uniform(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(Bits()) / 4294967295.0);
}

}  // namespace Assetc
