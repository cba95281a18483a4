#pragma once

#include "platform/scene/SceneObject.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

// The pixel rectangle a mask's rect transform covers (its bounding box, should it be turned).
inline PixelClip MaskClip(const RectTransform& rt, const UiDrawContext& ctx) {
    RectTransform::Rect r = rt.rect();
    const Affine& m = rt.LocalToWorld();
    float a[2], b[2];
    ctx.ToPixels(m.MultiplyPoint({r.xMin, r.yMin, 0}), a);
    ctx.ToPixels(m.MultiplyPoint({r.xMin + r.width, r.yMin + r.height, 0}), b);
    return {a[0] < b[0] ? a[0] : b[0], a[1] < b[1] ? a[1] : b[1], a[0] < b[0] ? b[0] : a[0],
            a[1] < b[1] ? b[1] : a[1]};
}

// Visits every enabled graphic of a UI tree in drawing order (hierarchy order, parents before
// children), with the product of the alpha groups above it, whether pointers may hit it, and the
// clip of the masks above it (in ctx). Inactive objects are skipped with their subtrees. With
// RectsOnly, so are objects without a rect transform: nothing there can be hit (a graphic is hit
// in its rect), and hit tests then pass over the pooled effects under the canvas.
template <bool RectsOnly = false, class Visit>
void WalkCanvas(const SceneObject* object, float alpha, bool hittable, UiDrawContext ctx,
                Visit&& visit) {
    if (!object->activeSelf()) return;
    if constexpr (RectsOnly) {
        if (!dynamic_cast<const RectTransform*>(object->transform())) return;
    }
    const RectTransform* maskRect = nullptr;
    for (int i = 0, n = object->componentCount(); i < n; ++i) {
        const Component* c = object->GetComponentAt(i);
        if (auto* group = dynamic_cast<const AlphaGroup*>(c); group && group->enabled()) {
            alpha *= group->alpha;
            hittable = hittable && group->blocksRaycasts;
        }
        if (auto* mask = dynamic_cast<const RectMask*>(c); mask && mask->enabled())
            maskRect = dynamic_cast<const RectTransform*>(object->transform());
    }
    for (int i = 0, n = object->componentCount(); i < n; ++i) {
        auto* g = dynamic_cast<const Graphic*>(object->GetComponentAt(i));
        if (g && g->enabled()) visit(*g, alpha, hittable, ctx);
    }
    if (maskRect) {
        PixelClip own = MaskClip(*maskRect, ctx);
        ctx.clip = ctx.clipped ? ctx.clip.Intersect(own) : own;
        ctx.clipped = true;
    }
    for (int i = 0, n = object->childCount(); i < n; ++i)
        WalkCanvas<RectsOnly>(object->GetChild(i), alpha, hittable, ctx, visit);
}

}  // namespace Engine
