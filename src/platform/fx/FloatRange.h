#pragma once

#include "platform/device/Random.h"

namespace Engine {

// A start value of a particle: a constant (min == max) or a pick from [min, max].
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    static constexpr FloatRange Constant(float v) { return {v, v}; }
    float Pick(Random& rng) const { return min == max ? min : rng.Range(min, max); }
};

}  // namespace Engine
