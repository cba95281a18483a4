#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Transform.h"

namespace Game::Kiv {

// One-line edits of a transform or sprite for views and animations. Every member ignores a
// missing target (null, or a Ref that went null when its object was destroyed), so callers
// never test for it. Partial setters read the vector, replace the named components and write it
// back in one call, so the transform is marked dirty once.
class KivTransform {
  public:
    KivTransform() = delete;

    static void SetObjectActive(Engine::Transform* t, bool val);

    // 1 for a missing transform: the neutral scale.
    static float GetLocalScaleY(Engine::Transform* t);
    static void SetLocalScaleX(Engine::Transform* t, float val);
    static void SetLocalScaleY(Engine::Transform* t, float val);
    static void SetLocalScaleXY(Engine::Transform* t, float x, float y);
    static void SetLocalScaleXYZ(Engine::Transform* t, float x, float y, float z);

    // World position.
    static void SetX(Engine::Transform* t, float x);
    static void SetY(Engine::Transform* t, float y);
    static void SetZ(Engine::Transform* t, float z);
    static void SetXY(Engine::Transform* t, float x, float y);
    static void SetXY(Engine::Transform* t, Engine::Vec2 pos);
    static void SetXYZ(Engine::Transform* t, float x, float y, float z);
    static void SetXYZ(Engine::Transform* t, Engine::Vec3 pos);

    // Local position.
    static void SetLocalX(Engine::Transform* t, float x);
    static void SetLocalY(Engine::Transform* t, float y);
    static void SetLocalZ(Engine::Transform* t, float z);
    static void SetLocalXY(Engine::Transform* t, float x, float y);
    static void SetLocalXY(Engine::Transform* t, Engine::Vec2 position);
    static void SetLocalXYZ(Engine::Transform* t, float x, float y, float z);
    static void SetLocalPosition(Engine::Transform* t, Engine::Vec3 pos);

    // Local Euler z in degrees; 0 for a missing transform.
    static void SetLocalRotationZ(Engine::Transform* t, float z);
    static float GetLocalRotationZ(Engine::Transform* t);

    static void SetSpriteColor(Engine::SpriteRenderer* s, Engine::Color32 val);
    static void SetSpriteAlpha(Engine::SpriteRenderer* s, float val);
};

}  // namespace Game::Kiv
