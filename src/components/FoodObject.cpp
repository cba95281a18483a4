/*
 * On release, looks up the colliders under the object's world position and calls one of two
 * callbacks, depending on whether one of them belongs to an object with the eat area's name.
 */
#include "components/FoodObject.h"

#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics2D.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace BasicScript::Component {

void FoodObject::OnPointerUp(Engine::PointerEventData&) {
    const Callback& callback = OverEatArea() ? eatComplete : pointerUpComplete;
    // An unset callback is skipped, as calling an empty std::function would throw.
    if (callback) callback(sceneObject());
}

bool FoodObject::OverEatArea() const {
    Engine::Vec3 p = transform()->position();
    std::vector<Engine::RaycastHit2D> hits;
    // A zero direction makes this a point query at the food's centre.
    Engine::Physics2D::RaycastAll({p.x, p.y}, {0.0f, 0.0f}, kRayLength,
                                  Engine::Physics2D::kAllLayers, hits);
    // The whole list is searched, so another collider at the same point does not hide the area.
    for (const auto& hit : hits)
        if (hit.collider && hit.collider->sceneObject()->name() == kEatArea) return true;
    return false;
}

}  // namespace BasicScript::Component
