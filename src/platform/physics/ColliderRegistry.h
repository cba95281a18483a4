#pragma once

#include <vector>

namespace Engine {

class BoxCollider;

// The colliders that can be hit right now: a collider joins when it becomes active and enabled
// and leaves when it stops being so, so a query never walks the scene. The order is arbitrary
// (removal swaps the last one in); queries sort what they find.
class ColliderRegistry {
  public:
    static void Add(BoxCollider* collider);
    static void Remove(BoxCollider* collider);
    static const std::vector<BoxCollider*>& Colliders() { return List(); }

  private:
    static std::vector<BoxCollider*>& List();
};

}  // namespace Engine
