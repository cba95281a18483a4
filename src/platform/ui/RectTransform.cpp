/*
 * Works out where a UI rectangle lies from its anchors, pivot and size delta, and keeps that in
 * step with the transform's local position. Sizes are not stored: size() asks up the parent chain
 * on every call, while changes are pushed down the tree through ChildrenResized and ParentResized.
 * The anchored position is what holds through a geometry change; the local position is derived
 * from it again. Screen conversions go through the world camera of the canvas found for the
 * object.
 */
#include "platform/ui/RectTransform.h"

#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace Engine {
namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

RectTransform* RectTransform::parentRect() const {
    return dynamic_cast<RectTransform*>(parent());
}

// Without a parent rectangle the anchors count for nothing and the size is sizeDelta_. With a
// parent 400 wide, anchors at 0.25 and 0.75 and a delta of -20, the width is 400 * 0.5 - 20 = 180.
Vec2 RectTransform::size() const {
    RectTransform* p = parentRect();
    Vec2 ps = p ? p->size() : Vec2{};
    return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

RectTransform::Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// Where the pivot sits, in the parent's local space, when the anchored position is zero.
Vec2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return {};
    Rect pr = p->rect();
    return {pr.xMin + pr.width * Lerp(anchorMin_.x, anchorMax_.x, pivot_.x),
            pr.yMin + pr.height * Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
}

Vec2 RectTransform::anchoredPosition() const {
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    anchoredPosition_ = p;
    Vec2 ref = AnchorReference();
    // While this is set LocalPositionChanged returns at once, so the anchored position stored
    // above stays exactly as given.
    applying_ = true;
    SetLocalPosition({ref.x + p.x, ref.y + p.y, localPosition().z});
    applying_ = false;
}

// A local position written directly (a tween, a drag) moves the anchored position with it.
void RectTransform::LocalPositionChanged() {
    if (applying_) return;
    Vec2 ref = AnchorReference();
    anchoredPosition_ = {localPosition().x - ref.x, localPosition().y - ref.y};
}

void RectTransform::ParentResized() {
    SetAnchoredPosition(anchoredPosition_);
    ChildrenResized();
}

void RectTransform::ChildrenResized() {
    SceneObject* so = sceneObject();
    if (!so) return;
    for (int i = 0; i < so->childCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(so->GetChild(i)->transform()))
            child->ParentResized();
}

template <class F>
void RectTransform::ChangeGeometry(F&& change) {
    // The change has to come first, because AnchorReference reads the new anchors and pivot.
    // Children follow even when only the pivot moved, since that shifts the rectangle their
    // anchors refer to.
    change();
    SetAnchoredPosition(anchoredPosition_);
    ChildrenResized();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vec2 v) {
    SetAnchors(anchorMin_, v);
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    ChangeGeometry([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(Vec2 v) {
    if (v == pivot_) return;
    ChangeGeometry([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == sizeDelta_) return;
    ChangeGeometry([&] { sizeDelta_ = v; });
}

// Size grows one for one with sizeDelta_, so the missing difference is added to it: from width 180
// with delta -20, asking for 200 gives delta 0.
void RectTransform::SetSize(Vec2 s) {
    Vec2 current = size();
    SetSizeDelta({sizeDelta_.x + s.x - current.x, sizeDelta_.y + s.y - current.y});
}

bool RectTransform::ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const {
    Canvas* canvas = Canvas::Of(sceneObject());
    Camera* cam = canvas ? canvas->worldCamera.Get() : nullptr;
    if (!cam) return false;
    // The canvas faces its orthographic camera, so a screen point meets the plane straight on.
    Vec3 world = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, canvas->planeDistance});
    Vec3 p = InverseTransformPoint(world);
    local = {p.x, p.y};
    return true;
}

bool RectTransform::ScreenCorners(Vec2& bottomLeft, Vec2& topRight) const {
    Canvas* canvas = Canvas::Of(sceneObject());
    Camera* cam = canvas ? canvas->worldCamera.Get() : nullptr;
    if (!cam) return false;
    Rect r = rect();
    Vec3 a = cam->WorldToScreenPoint(TransformPoint({r.xMin, r.yMin, 0}));
    Vec3 b = cam->WorldToScreenPoint(TransformPoint({r.xMin + r.width, r.yMin + r.height, 0}));
    bottomLeft = {a.x, a.y};
    topRight = {b.x, b.y};
    return true;
}

}  // namespace Engine
