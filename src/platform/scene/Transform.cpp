/*
 * Keeps local position, angles and scale, and derives world values from them on demand. Writes
 * push a dirty flag down the tree through MarkDirty; LocalToWorld pulls the other way, cleaning
 * the ancestors before it caches its own matrix. The hierarchy itself lives in SceneObject, so the
 * parent, child and sibling calls here go through the owning object and have a neutral answer when
 * there is none.
 */
#include "platform/scene/Transform.h"

#include "platform/scene/SceneObject.h"

namespace Engine {

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
    LocalPositionChanged();
}

void Transform::SetLocalEulerAngles(Vec3 e) {
    localEuler_ = e;
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::SetPosition(Vec3 world) {
    Transform* p = parent();
    // With an unrotated parent at x 10 and scale 2, world x 14 becomes local x 2.
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Vec3 Transform::eulerAngles() const {
    Transform* p = parent();
    return p ? p->eulerAngles() + localEuler_ : localEuler_;
}

void Transform::SetEulerAngles(Vec3 world) {
    Transform* p = parent();
    SetLocalEulerAngles(p ? world - p->eulerAngles() : world);
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? Vec3::Scale(p->lossyScale(), localScale_) : localScale_;
}

const Affine& Transform::LocalToWorld() const {
    if (dirty_) {
        Affine local = Affine::TRS(localPosition_, localEuler_, localScale_);
        Transform* p = parent();
        // The parent's matrix stands on the left, so a point goes through the local transform
        // first. Asking the parent also cleans it, which upholds the rule MarkDirty relies on.
        world_ = p ? p->LocalToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

// A dirty transform always has dirty descendants (computing a child cleans its parent first),
// so the walk can stop at the first one already dirty.
void Transform::MarkDirty() {
    if (dirty_) return;
    dirty_ = true;
    SceneObject* so = sceneObject();
    if (!so) return;
    for (int i = 0, n = so->childCount(); i < n; ++i)
        so->GetChild(i)->transform()->MarkDirty();
}

Transform* Transform::parent() const {
    SceneObject* so = sceneObject();
    SceneObject* p = so ? so->parent() : nullptr;
    return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject* so = sceneObject();
    if (!so) return;
    // World values are read before Reparent because afterwards parent() leads up the new chain.
    Vec3 worldPos = position();
    Vec3 worldEuler = eulerAngles();
    Vec3 worldScale = lossyScale();
    // Reparent marks this subtree dirty, so the local values can be written directly below.
    if (!so->Reparent(newParent ? newParent->sceneObject() : nullptr)) return;
    if (!worldPositionStays) return;
    Transform* p = parent();
    if (p) {
        Vec3 ps = p->lossyScale();
        // World scale 3 under parent scale 2 gives 1.5; under a parent scale of 0 no local value
        // could restore it, so 3 is kept as it is.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)};
        localEuler_ = worldEuler - p->eulerAngles();
    } else {
        localScale_ = worldScale;
        localEuler_ = worldEuler;
    }
    // Uses only the parent's matrix, so the scale and angles just written do not affect it. Going
    // through the setter also runs LocalPositionChanged.
    SetPosition(worldPos);
}

int Transform::childCount() const {
    SceneObject* so = sceneObject();
    return so ? so->childCount() : 0;
}

Transform* Transform::GetChild(int index) const {
    SceneObject* so = sceneObject();
    SceneObject* c = so ? so->GetChild(index) : nullptr;
    return c ? c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    SceneObject* so = sceneObject();
    SceneObject* found = so ? so->FindChild(path) : nullptr;
    return found ? found->transform() : nullptr;
}

int Transform::GetSiblingIndex() const {
    SceneObject* so = sceneObject();
    return so ? so->GetSiblingIndex() : 0;
}

void Transform::SetSiblingIndex(int index) {
    if (SceneObject* so = sceneObject()) so->SetSiblingIndex(index);
}

void Transform::SetAsLastSibling() {
    if (SceneObject* so = sceneObject()) so->SetSiblingIndex(-1);
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

}  // namespace Engine
