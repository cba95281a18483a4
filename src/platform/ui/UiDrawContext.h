#pragma once

#include "platform/math/Vec3.h"

namespace Engine {

class Camera;

// An axis-aligned rectangle in output pixels (origin top left).
struct PixelClip {
    float x0, y0, x1, y1;
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    PixelClip Intersect(const PixelClip& o) const {
        return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
                y1 < o.y1 ? y1 : o.y1};
    }
};

// Maps UI world points to output pixels (origin top left) for one canvas's camera, and carries
// the clip of the masks above the element being drawn.
struct UiDrawContext {
    float sx = 1, sy = 1, ox = 0, oy = 0;
    bool clipped = false;
    PixelClip clip{0, 0, 0, 0};

    static UiDrawContext For(const Camera& camera, int width, int height);
    void ToPixels(Vec3 world, float (&out)[2]) const {
        out[0] = ox + world.x * sx;
        out[1] = oy - world.y * sy;
    }
};

}  // namespace Engine
