#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace Engine {

// An orthographic camera looking down +z. Screen points are pixels of the current resolution
// with the origin at the bottom left; viewport points run from (0, 0) to (1, 1); the z of a screen
// or viewport point is the distance in front of the camera.
class Camera : public ComponentT<Camera> {
  public:
    float orthographicSize = 5.0f;  // half the visible height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int cullingMask = ~0;  // layers drawn: bit n for layer n
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool isMain = false;  // the scene camera; otherwise the first enabled one is main

    // The main camera: the enabled one marked isMain, else the first enabled camera.
    static Camera* main();

    float aspect() const;
    float halfWidth() const { return orthographicSize * aspect(); }

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // Whether a world z lies between the near and far clip planes.
    bool InDepthRange(float worldZ) const;

  protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace Engine
