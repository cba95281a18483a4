#pragma once

#include <vector>

#include "platform/math/Vec2.h"
#include "platform/physics/RaycastHit2D.h"

namespace Engine {

class BoxCollider;

// Queries against the registered box colliders. Only colliders on a layer in layerMask
// (bit 1 << layer) count; z plays no part in what is hit, only in the order: front-most
// (smallest world z) first, then the earlier-created collider. Both calls clear out first,
// return the count and allocate nothing once out has room.
class Physics2D {
  public:
    static constexpr int kAllLayers = -1;

    static int OverlapPointAll(Vec2 point, int layerMask, std::vector<BoxCollider*>& out);

    // A zero direction is a point query at origin (every hit has distance 0 and point origin).
    // Otherwise the segment from origin along the normalised direction for distance world
    // units; hits are ordered nearest entry first, then as for a point query. Colliders that
    // contain origin are hit at distance 0.
    static int RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask,
                          std::vector<RaycastHit2D>& out);

  private:
    static bool OnLayer(const BoxCollider& collider, int layerMask);
    static bool FrontFirst(const BoxCollider* a, const BoxCollider* b);
};

}  // namespace Engine
