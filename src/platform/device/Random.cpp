#include "platform/device/Random.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
// Every generator uses one stream; 54 is the reference stream, so outputs can be checked against
// the published PCG32 values.
constexpr std::uint64_t kIncrement = (54ULL << 1u) | 1u;

}  // namespace

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    NextUInt();
    state_ += seed;
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span fits 32 bits even for the full int range.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-reject: no modulo bias, rarely more than one draw.
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(product >> 32u));
}

float Random::Range(float min, float max) {
    double t = UnitDouble();
    // This form gives exactly min at t = 0 and exactly max at t = 1.
    double value = (1.0 - t) * min + t * max;
    auto result = static_cast<float>(value);
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

float Random::Value() {
    return static_cast<float>(UnitDouble());
}

double Random::UnitDouble() {
    return static_cast<double>(NextUInt()) / 4294967295.0;
}

Random& Random::Shared() {
    static Random shared;
    return shared;
}

void Random::SeedShared(std::uint64_t seed) {
    Shared().Seed(seed);
}

}  // namespace Engine
