/*
 * Shapes the blend between two keys: FromJson reads a named curve or four bezier numbers into a
 * KeyCurve, and Apply then maps a time fraction to the value fraction by which Skeleton scales the
 * difference between keys.
 */
#include "platform/anim/KeyCurve.h"

#include <algorithm>

namespace Engine {

namespace {

// The end points are fixed at 0 and 1, so the term for the first one vanishes and the last is
// plain s cubed: s = 0 gives 0 and s = 1 gives 1.
float Bezier1D(float a, float b, float s) {
    float u = 1.0f - s;
    return 3.0f * u * u * s * a + 3.0f * u * s * s * b + s * s * s;
}

}  // namespace

float KeyCurve::Apply(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (kind) {
        case Kind::Linear:
            return t;
        case Kind::Stepped:
            return t >= 1.0f ? 1.0f : 0.0f;
        case Kind::Smooth:
            return t * t * (3.0f - 2.0f * t);
        case Kind::Bezier:
            break;
    }
    // The control x values are clamped to [0, 1] on load, so x(s) rises and bisection finds s.
    float lo = 0.0f;
    float hi = 1.0f;
    for (int i = 0; i < 32; ++i) {
        float mid = 0.5f * (lo + hi);
        (Bezier1D(cx1, cx2, mid) < t ? lo : hi) = mid;
    }
    // cy1 and cy2 are not clamped on load, so the result may leave [0, 1] and overshoot a key.
    return Bezier1D(cy1, cy2, 0.5f * (lo + hi));
}

bool KeyCurve::FromJson(const nlohmann::json* value, KeyCurve& out, std::string& error) {
    // Starts from linear, so a reused out keeps nothing of an earlier curve.
    out = KeyCurve{};
    if (!value) return true;
    if (value->is_string()) {
        const auto& name = value->get_ref<const std::string&>();
        if (name == "linear") return true;
        if (name == "stepped")
            out.kind = Kind::Stepped;
        else if (name == "smooth")
            out.kind = Kind::Smooth;
        else
            return error = "unknown curve \"" + name + "\"", false;
        return true;
    }
    if (value->is_array() && value->size() == 4 &&
        std::all_of(value->begin(), value->end(), [](const auto& v) { return v.is_number(); })) {
        out.kind = Kind::Bezier;
        out.cx1 = std::clamp((*value)[0].get<float>(), 0.0f, 1.0f);
        out.cy1 = (*value)[1].get<float>();
        out.cx2 = std::clamp((*value)[2].get<float>(), 0.0f, 1.0f);
        out.cy2 = (*value)[3].get<float>();
        return true;
    }
    error = "a curve is \"linear\", \"stepped\", \"smooth\" or [cx1, cy1, cx2, cy2]";
    return false;
}

}  // namespace Engine
