#pragma once

#include "platform/math/Vec2.h"

namespace Engine {

class BoxCollider;

// One collider found by a ray or point query: where it was met and how far along the ray.
struct RaycastHit2D {
    BoxCollider* collider = nullptr;
    Vec2 point;
    float distance = 0.0f;
};

}  // namespace Engine
