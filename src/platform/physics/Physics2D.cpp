#include "platform/physics/Physics2D.h"

#include <algorithm>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/ColliderRegistry.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

bool Physics2D::OnLayer(const BoxCollider& collider, int layerMask) {
    int layer = collider.sceneObject()->layer();
    // A layer outside the 32 mask bits is on no mask rather than undefined behaviour.
    if (layer < 0 || layer > 31) return false;
    return (static_cast<unsigned>(layerMask) >> layer) & 1u;
}

bool Physics2D::FrontFirst(const BoxCollider* a, const BoxCollider* b) {
    float za = a->transform()->position().z;
    float zb = b->transform()->position().z;
    if (za != zb) return za < zb;
    return a->creationIndex() < b->creationIndex();
}

int Physics2D::OverlapPointAll(Vec2 point, int layerMask, std::vector<BoxCollider*>& out) {
    out.clear();
    for (BoxCollider* c : ColliderRegistry::Colliders())
        if (OnLayer(*c, layerMask) && c->ContainsPoint(point)) out.push_back(c);
    // std::sort works in place; the key is a total order, so no stable sort (and its buffer).
    std::sort(out.begin(), out.end(), FrontFirst);
    return static_cast<int>(out.size());
}

int Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask,
                          std::vector<RaycastHit2D>& out) {
    out.clear();
    Vec2 unit = direction.Normalized();
    bool pointQuery = unit == Vec2{};
    // NaN or a negative length leaves only the origin itself.
    float reach = distance > 0.0f ? distance : 0.0f;
    for (BoxCollider* c : ColliderRegistry::Colliders()) {
        if (!OnLayer(*c, layerMask)) continue;
        if (pointQuery) {
            if (c->ContainsPoint(origin)) out.push_back({c, origin, 0.0f});
            continue;
        }
        float entry = 0.0f;
        if (c->IntersectRay(origin, unit, reach, entry))
            out.push_back({c, origin + unit * entry, entry});
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return FrontFirst(a.collider, b.collider);
    });
    return static_cast<int>(out.size());
}

}  // namespace Engine
