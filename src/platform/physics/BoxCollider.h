#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"

namespace Engine {

// A rectangle in its object's local plane that point queries can hit. It follows the object's
// world transform (rotation and scale included; a negative scale mirrors it). It is only
// queryable while enabled and its object is active in the hierarchy.
class BoxCollider : public ComponentT<BoxCollider> {
  public:
    BoxCollider();
    // A copy counts as a new collider, created now.
    BoxCollider(const BoxCollider& other);
    ~BoxCollider() override;

    // In local units; a zero or negative side contains nothing.
    Vec2 size{1.0f, 1.0f};
    Vec2 offset;

    // Increases with every collider made; breaks ties between colliders at the same depth.
    std::uint64_t creationIndex() const { return creationIndex_; }

    // Whether the world point, seen straight down the z axis, lies in the box (edges included).
    bool ContainsPoint(Vec2 world) const;
    // Where a ray from origin along unitDirection first meets the box, as a distance in
    // [0, maxDistance]; zero when origin is inside. False when it misses within maxDistance.
    bool IntersectRay(Vec2 origin, Vec2 unitDirection, float maxDistance, float& entry) const;

  protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroy() override;

  private:
    friend class ColliderRegistry;
    static constexpr std::size_t kUnregistered = static_cast<std::size_t>(-1);

    std::uint64_t creationIndex_;
    std::size_t registryIndex_ = kUnregistered;
};

}  // namespace Engine
