#pragma once

#include <optional>
#include <string>

namespace Assetc {

// A 2D affine map in SVG's (a b c d e f) form: x' = a x + c y + e, y' = b x + d y + f.
struct SvgTransform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    SvgTransform operator*(const SvgTransform& o) const;
    void Apply(double& x, double& y) const;
    // None when the map flattens the plane (a zero scale).
    std::optional<SvgTransform> Inverse() const;
    // The matrix(...) form of a transform attribute.
    std::string ToString() const;

    // Parses a transform attribute ("translate(10 20) rotate(30)"); none when malformed.
    static std::optional<SvgTransform> Parse(const std::string& text);
};

}  // namespace Assetc
