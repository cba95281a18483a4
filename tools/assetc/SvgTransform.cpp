/*
 * Reads an SVG transform attribute into a single matrix and does the arithmetic on such matrices.
 * Parse walks the text one item at a time, Arguments reads the numbers between its brackets, Make
 * turns the item's name and numbers into a matrix, and the product joins the items from left to
 * right. One unknown name, or a wrong count of numbers, makes the whole attribute fail.
 */
#include "assetc/SvgTransform.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace Assetc {

namespace {

bool IsSeparator(char ch) {
    return std::isspace(static_cast<unsigned char>(ch)) || ch == ',';
}

// The numbers between "(" and ")"; none when something else is there.
std::optional<std::vector<double>> Arguments(const std::string& text) {
    std::vector<double> out;
    const char* p = text.c_str();
    while (*p) {
        if (IsSeparator(*p)) {
            ++p;
            continue;
        }
        char* end = nullptr;
        // strtod stops at the first character that cannot continue the number, so "10-5" gives 10
        // and -5 without a separator.
        double v = std::strtod(p, &end);
        // Nothing was consumed, so going on would loop forever at this character.
        if (end == p) return std::nullopt;
        out.push_back(v);
        p = end;
    }
    return out;
}

std::optional<SvgTransform> Make(const std::string& kind, const std::vector<double>& v) {
    const double rad = std::numbers::pi / 180.0;
    SvgTransform t;
    if (kind == "matrix" && v.size() == 6) return SvgTransform{v[0], v[1], v[2], v[3], v[4], v[5]};
    if (kind == "translate" && (v.size() == 1 || v.size() == 2)) {
        t.e = v[0];
        t.f = v.size() == 2 ? v[1] : 0;
        return t;
    }
    if (kind == "scale" && (v.size() == 1 || v.size() == 2)) {
        t.a = v[0];
        // One number scales both axes, whereas translate takes a missing second number as 0.
        t.d = v.size() == 2 ? v[1] : v[0];
        return t;
    }
    if (kind == "rotate" && (v.size() == 1 || v.size() == 3)) {
        double cs = std::cos(v[0] * rad), sn = std::sin(v[0] * rad);
        SvgTransform r{cs, sn, -sn, cs, 0, 0};
        if (v.size() == 1) return r;
        SvgTransform to{1, 0, 0, 1, v[1], v[2]}, back{1, 0, 0, 1, -v[1], -v[2]};
        // The rightmost map acts first: centre to origin, turn, then back. rotate(90 10 0) takes
        // (11, 0) through (1, 0) and (0, 1) to (10, 1).
        return to * r * back;
    }
    if (kind == "skewX" && v.size() == 1) {
        t.c = std::tan(v[0] * rad);
        return t;
    }
    if (kind == "skewY" && v.size() == 1) {
        t.b = std::tan(v[0] * rad);
        return t;
    }
    return std::nullopt;
}

}  // namespace

// Applies `o` first, then this map: translate(10 0) * scale(2) takes x = 3 to 6 and then to 16.
SvgTransform SvgTransform::operator*(const SvgTransform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
}

void SvgTransform::Apply(double& x, double& y) const {
    // Kept aside because the next line still needs the old x.
    double nx = a * x + c * y + e;
    y = b * x + d * y + f;
    x = nx;
}

std::optional<SvgTransform> SvgTransform::Inverse() const {
    const double det = a * d - b * c;
    // The bound is absolute, so a uniform scale of 1e-7 (determinant 1e-14) counts as flat too.
    if (std::abs(det) < 1e-12) return std::nullopt;
    return SvgTransform{
        d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
}

std::string SvgTransform::ToString() const {
    char text[200];
    std::snprintf(text, sizeof text, "matrix(%.9g %.9g %.9g %.9g %.9g %.9g)", a, b, c, d, e, f);
    return text;
}

std::optional<SvgTransform> SvgTransform::Parse(const std::string& text) {
    SvgTransform result;
    std::size_t pos = 0;
    while (true) {
        while (pos < text.size() && IsSeparator(text[pos]))
            ++pos;
        // Empty or blank text gives the identity, not a failure.
        if (pos == text.size()) return result;
        std::size_t open = text.find('(', pos), close = text.find(')', pos);
        if (open == std::string::npos || close == std::string::npos || close < open)
            return std::nullopt;
        std::string kind = text.substr(pos, open - pos);
        while (!kind.empty() && std::isspace(static_cast<unsigned char>(kind.back())))
            kind.pop_back();
        auto args = Arguments(text.substr(open + 1, close - open - 1));
        if (!args) return std::nullopt;
        auto t = Make(kind, *args);
        if (!t) return std::nullopt;
        result = result * *t;
        pos = close + 1;
    }
}

}  // namespace Assetc
