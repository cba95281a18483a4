#pragma once

#include <array>
#include <string>
#include <vector>

#include "assetc/AnimParser.h"

namespace Assetc {

// Where a bone stands at one moment, added to its setup pose, in the SVG's terms.
struct BonePose {
    double rotate = 0;      // degrees, clockwise
    double dx = 0, dy = 0;  // px, y down
    double sx = 1, sy = 1;
    std::array<double, 4> color{1, 1, 1, 1};  // of the bone's own slot
};

// Evaluates keyed animations the way the engine plays them: before the first key and after the
// last a channel holds, an unkeyed one stays at the setup pose, curves shape the way between keys.
class AnimSampler {
  public:
    // One pose per name of `bones`; the setup pose (hidden slots clear) when `anim` is null.
    static std::vector<BonePose> Sample(const AnimSet& set, const Animation* anim,
                                        const std::vector<std::string>& bones, double time);
};

}  // namespace Assetc
