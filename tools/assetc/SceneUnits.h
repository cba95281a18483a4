#pragma once

#include <cmath>

namespace Assetc {

// One world unit is 100 SVG pixels, for scenes and skeletons alike.
inline constexpr double kPixelsPerUnit = 100.0;

// A number as the compiler writes it: rounded to millionths, and never "-0", so the same
// drawing always gives the same bytes.
inline double Tidy(double v) {
    double r = std::round(v * 1e6) / 1e6;
    return r == 0 ? 0 : r;
}

}  // namespace Assetc
