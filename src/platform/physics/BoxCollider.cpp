#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/math/Affine.h"
#include "platform/physics/ColliderRegistry.h"
#include "platform/scene/Transform.h"

namespace Engine {

namespace {

std::uint64_t nextCreationIndex = 0;

// The inverse of the world map restricted to the xy plane. Projecting along z, a local point
// (x, y, 0) lands at the upper-left 2x2 block times (x, y) plus the xy translation, so inverting
// that block is exact for any transform; a full 3D inverse would fail on a zero z scale.
struct PlaneInverse {
    float a = 0, b = 0, c = 0, d = 0;
    Vec2 origin;

    Vec2 Vector(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    Vec2 Point(Vec2 p) const { return Vector(p - origin); }
};

// False when the object is squashed flat in the plane: such a box covers no area.
bool InvertPlane(const Affine& world, PlaneInverse& out) {
    float m00 = world.m[0][0], m01 = world.m[0][1], m10 = world.m[1][0], m11 = world.m[1][1];
    float det = m00 * m11 - m01 * m10;
    if (!(std::fabs(det) >= 1e-12f) || !std::isfinite(det)) return false;
    float inv = 1.0f / det;
    out.a = m11 * inv;
    out.b = -m01 * inv;
    out.c = -m10 * inv;
    out.d = m00 * inv;
    out.origin = world.t.xy();
    return true;
}

// Clips the ray's parameter range [sMin, sMax] to one slab |p + s * v| <= half.
bool ClipSlab(float p, float v, float half, float& sMin, float& sMax) {
    if (v == 0.0f) return std::fabs(p) <= half;
    float s1 = (-half - p) / v;
    float s2 = (half - p) / v;
    if (s1 > s2) std::swap(s1, s2);
    sMin = std::max(sMin, s1);
    sMax = std::min(sMax, s2);
    return sMin <= sMax;
}

}  // namespace

BoxCollider::BoxCollider() : creationIndex_(nextCreationIndex++) {}

BoxCollider::BoxCollider(const BoxCollider& other)
    : ComponentT(other),
      size(other.size),
      offset(other.offset),
      creationIndex_(nextCreationIndex++) {}

// Colliders normally leave the registry when disabled; this keeps a query from ever seeing
// a freed one if an owner is torn down some other way.
BoxCollider::~BoxCollider() {
    ColliderRegistry::Remove(this);
}

void BoxCollider::OnEnabled() {
    ColliderRegistry::Add(this);
}

void BoxCollider::OnDisabled() {
    ColliderRegistry::Remove(this);
}

void BoxCollider::OnDestroy() {
    ColliderRegistry::Remove(this);
}

bool BoxCollider::ContainsPoint(Vec2 world) const {
    if (!(size.x > 0.0f && size.y > 0.0f) || !transform()) return false;
    PlaneInverse inv;
    if (!InvertPlane(transform()->LocalToWorld(), inv)) return false;
    Vec2 q = inv.Point(world) - offset;
    return std::fabs(q.x) <= size.x * 0.5f && std::fabs(q.y) <= size.y * 0.5f;
}

bool BoxCollider::IntersectRay(Vec2 origin, Vec2 unitDirection, float maxDistance,
                               float& entry) const {
    if (!(size.x > 0.0f && size.y > 0.0f) || !transform()) return false;
    PlaneInverse inv;
    if (!InvertPlane(transform()->LocalToWorld(), inv)) return false;
    // The map is affine, so the ray's parameter is the same in local space.
    Vec2 p = inv.Point(origin) - offset;
    Vec2 v = inv.Vector(unitDirection);
    float sMin = 0.0f, sMax = maxDistance;
    if (!ClipSlab(p.x, v.x, size.x * 0.5f, sMin, sMax)) return false;
    if (!ClipSlab(p.y, v.y, size.y * 0.5f, sMin, sMax)) return false;
    entry = sMin;
    return true;
}

}  // namespace Engine
