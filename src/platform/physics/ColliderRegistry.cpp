/*
 * Keeps raw pointers in one shared vector while each collider remembers its own slot, so joining
 * and leaving need no search.
 */
#include "platform/physics/ColliderRegistry.h"

#include "platform/physics/BoxCollider.h"

namespace Engine {

std::vector<BoxCollider*>& ColliderRegistry::List() {
    static std::vector<BoxCollider*> list;
    return list;
}

void ColliderRegistry::Add(BoxCollider* collider) {
    if (collider->registryIndex_ != BoxCollider::kUnregistered) return;
    auto& list = List();
    collider->registryIndex_ = list.size();
    list.push_back(collider);
}

void ColliderRegistry::Remove(BoxCollider* collider) {
    std::size_t index = collider->registryIndex_;
    if (index == BoxCollider::kUnregistered) return;
    auto& list = List();
    BoxCollider* last = list.back();
    list[index] = last;
    last->registryIndex_ = index;
    list.pop_back();
    // Comes last because a collider in the final slot is its own replacement, and the index
    // written above must not survive.
    collider->registryIndex_ = BoxCollider::kUnregistered;
}

}  // namespace Engine
