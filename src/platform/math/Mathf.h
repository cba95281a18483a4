/*
 * Small scalar helpers for floats, with angles in degrees unless converted by the constants.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace Engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;

// Requires lo <= hi, as std::clamp does.
constexpr float Clamp(float v, float lo, float hi) {
    return std::clamp(v, lo, hi);
}
constexpr float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// Goes past the ends: from 10 to 20 at t = 1.5 this gives 25, where Lerp stops at 20.
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// The tolerance is absolute; from 128 up, neighbouring floats lie further apart than the default.
inline bool Approximately(float a, float b, float eps = 1e-5f) {
    return std::fabs(a - b) <= eps;
}
// Moves current towards target by at most maxDelta without overshooting.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// An angle in degrees folded into [0, 360).
inline float Repeat360(float degrees) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below.
    float r = std::fmod(degrees, 360.0f);
    return r < 0.0f ? r + 360.0f : r;
}

}  // namespace Engine::Mathf
