#pragma once

#include "platform/math/Vec3.h"

namespace Engine {

class Camera;

// Maps UI world points to output pixels (origin top left) for one canvas's camera.
struct UiDrawContext {
    float sx = 1, sy = 1, ox = 0, oy = 0;

    static UiDrawContext For(const Camera& camera, int width, int height);
    void ToPixels(Vec3 world, float (&out)[2]) const {
        out[0] = ox + world.x * sx;
        out[1] = oy - world.y * sy;
    }
};

}  // namespace Engine
