/*
 * Small static setters and getters that check their target for null and then edit one part of a
 * transform or sprite. Partial setters start from the current value so the components they don't
 * name survive. World and local variants differ only in which position they read and write, and a
 * setter must use the same space for both steps.
 */
#include "utils/KivTransform.h"

#include "platform/scene/SceneObject.h"

namespace Game::Kiv {

using Engine::Transform;
using Engine::Vec2;
using Engine::Vec3;

void KivTransform::SetObjectActive(Transform* t, bool val) {
    // Also covers a transform that has no scene object.
    if (!t || !t->sceneObject()) return;
    t->sceneObject()->SetActive(val);
}

float KivTransform::GetLocalScaleY(Transform* t) {
    // Reads the local scale, so scaling on parents is not included.
    return t ? t->localScale().y : 1.0f;
}

void KivTransform::SetLocalScaleX(Transform* t, float val) {
    if (!t) return;
    Vec3 s = t->localScale();
    s.x = val;
    t->SetLocalScale(s);
}

void KivTransform::SetLocalScaleY(Transform* t, float val) {
    if (!t) return;
    Vec3 s = t->localScale();
    s.y = val;
    t->SetLocalScale(s);
}

void KivTransform::SetLocalScaleXY(Transform* t, float x, float y) {
    if (!t) return;
    // The current z scale is passed back unchanged.
    t->SetLocalScale({x, y, t->localScale().z});
}

void KivTransform::SetLocalScaleXYZ(Transform* t, float x, float y, float z) {
    if (!t) return;
    t->SetLocalScale({x, y, z});
}

void KivTransform::SetX(Transform* t, float x) {
    if (!t) return;
    // World space: SetX(t, 5) puts the object at world x 5 wherever its parent is.
    Vec3 p = t->position();
    p.x = x;
    t->SetPosition(p);
}

void KivTransform::SetY(Transform* t, float y) {
    if (!t) return;
    Vec3 p = t->position();
    p.y = y;
    t->SetPosition(p);
}

void KivTransform::SetZ(Transform* t, float z) {
    if (!t) return;
    Vec3 p = t->position();
    p.z = z;
    t->SetPosition(p);
}

void KivTransform::SetXY(Transform* t, float x, float y) {
    if (!t) return;
    // Keeps the world z, so moving an object in the plane does not change its depth.
    t->SetPosition({x, y, t->position().z});
}

void KivTransform::SetXY(Transform* t, Vec2 pos) {
    // The null check is left to the overload this forwards to.
    SetXY(t, pos.x, pos.y);
}

void KivTransform::SetXYZ(Transform* t, float x, float y, float z) {
    if (!t) return;
    t->SetPosition({x, y, z});
}

void KivTransform::SetXYZ(Transform* t, Vec3 pos) {
    SetXYZ(t, pos.x, pos.y, pos.z);
}

void KivTransform::SetLocalX(Transform* t, float x) {
    if (!t) return;
    // Local space: under an unrotated, unscaled parent at world x 100, SetLocalX(t, 5) puts the
    // object at world x 105.
    Vec3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}

void KivTransform::SetLocalY(Transform* t, float y) {
    if (!t) return;
    Vec3 p = t->localPosition();
    p.y = y;
    t->SetLocalPosition(p);
}

void KivTransform::SetLocalZ(Transform* t, float z) {
    if (!t) return;
    Vec3 p = t->localPosition();
    p.z = z;
    t->SetLocalPosition(p);
}

void KivTransform::SetLocalXY(Transform* t, float x, float y) {
    if (!t) return;
    // Keeps the local z, the counterpart of SetXY.
    t->SetLocalPosition({x, y, t->localPosition().z});
}

void KivTransform::SetLocalXY(Transform* t, Vec2 position) {
    SetLocalXY(t, position.x, position.y);
}

void KivTransform::SetLocalXYZ(Transform* t, float x, float y, float z) {
    if (!t) return;
    t->SetLocalPosition({x, y, z});
}

void KivTransform::SetLocalPosition(Transform* t, Vec3 pos) {
    if (!t) return;
    t->SetLocalPosition(pos);
}

void KivTransform::SetLocalRotationZ(Transform* t, float z) {
    if (!t) return;
    // The x and y angles are read and written back, so only the turn about z is replaced.
    Vec3 e = t->localEulerAngles();
    e.z = z;
    t->SetLocalEulerAngles(e);
}

float KivTransform::GetLocalRotationZ(Transform* t) {
    return t ? t->localEulerAngles().z : 0.0f;
}

void KivTransform::SetSpriteColor(Engine::SpriteRenderer* s, Engine::Color32 val) {
    if (!s) return;
    // Replaces alpha as well, so a separate alpha must be set after the colour, not before.
    s->SetColor(Engine::Color(val));
}

void KivTransform::SetSpriteAlpha(Engine::SpriteRenderer* s, float val) {
    if (!s) return;
    // Red, green and blue are kept. The value is a float, unlike the byte alpha of Color32, and is
    // not clamped here.
    Engine::Color c = s->color();
    c.a = val;
    s->SetColor(c);
}

}  // namespace Game::Kiv
