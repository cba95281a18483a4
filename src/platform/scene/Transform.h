#pragma once

#include <string_view>

#include "platform/math/Affine.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace Engine {

// Position, rotation (Euler degrees; z is the one drawing uses) and scale of a scene object,
// relative to its parent. World values are derived and cached until something above changes.
class Transform : public ComponentT<Transform> {
  public:
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 e);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 position() const { return LocalToWorld().t; }
    void SetPosition(Vec3 world);
    // Sum of the Euler angles up the chain: exact for the rotations about z that 2D scenes use.
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 world);
    // Product of the scales up the chain (exact without rotated non-uniform parents).
    Vec3 lossyScale() const;

    const Affine& LocalToWorld() const;
    Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MultiplyPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().MultiplyPoint(world); }

    // Hierarchy, seen through transforms as app code expects.
    Transform* parent() const;
    // Reparents the object (null: to the scene root). With worldPositionStays the world position,
    // z rotation and scale are kept; without it the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // A descendant by a slash path of child names ("ScrollRect/Grid"); null when missing.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;

  protected:
    friend class SceneObject;
    void MarkDirty();
    // Hooks for transforms that keep more state in step (rect transforms).
    virtual void LocalPositionChanged() {}
    virtual void ParentChanged() {}

  private:
    Vec3 localPosition_;
    Vec3 localEuler_;
    Vec3 localScale_ = Vec3::One();
    mutable Affine world_;
    mutable bool dirty_ = true;
};

}  // namespace Engine
