#pragma once

#include "platform/scene/SceneObject.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Graphic.h"

namespace Engine {

// Visits every enabled graphic of a UI tree in drawing order (hierarchy order, parents before
// children), with the product of the alpha groups above it and whether pointers may hit it.
// Inactive objects are skipped with their subtrees.
template <class Visit>
void WalkCanvas(const SceneObject* object, float alpha, bool hittable, Visit&& visit) {
    if (!object->activeSelf()) return;
    for (int i = 0, n = object->componentCount(); i < n; ++i) {
        auto* group = dynamic_cast<const AlphaGroup*>(object->GetComponentAt(i));
        if (!group || !group->enabled()) continue;
        alpha *= group->alpha;
        hittable = hittable && group->blocksRaycasts;
    }
    for (int i = 0, n = object->componentCount(); i < n; ++i) {
        auto* g = dynamic_cast<const Graphic*>(object->GetComponentAt(i));
        if (g && g->enabled()) visit(*g, alpha, hittable);
    }
    for (int i = 0, n = object->childCount(); i < n; ++i)
        WalkCanvas(object->GetChild(i), alpha, hittable, visit);
}

}  // namespace Engine
