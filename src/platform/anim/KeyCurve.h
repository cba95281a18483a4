#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

// How a key blends into the next one: a straight line, a hold, smoothstep, or a cubic bezier
// from (0, 0) to (1, 1) through two control points, as time fraction against value fraction.
struct KeyCurve {
    enum class Kind { Linear, Stepped, Smooth, Bezier };
    Kind kind = Kind::Linear;
    float cx1 = 0.0f;
    float cy1 = 0.0f;
    float cx2 = 1.0f;
    float cy2 = 1.0f;

    // The value fraction at time fraction t in [0, 1].
    float Apply(float t) const;

    // Reads "linear" | "stepped" | "smooth" | [cx1, cy1, cx2, cy2]; an absent value is linear.
    static bool FromJson(const nlohmann::json* value, KeyCurve& out, std::string& error);
};

}  // namespace Engine
