/*
 * Keeps the camera references together with sizes worked out once from the screen at construction,
 * which the scrolling and visibility methods then read.
 */
#pragma once

#include "core/Singleton.h"
#include "platform/math/Vec3.h"
#include "platform/render/Camera.h"
#include "platform/scene/Ref.h"

namespace Game::Manager {

// The scene camera: its set-up and the operations that would scroll it over a wide scene.
class CameraManager : public Game::Core::Singleton<CameraManager> {
  public:
    static constexpr float CAMERA_FAR = 15.0f;
    static constexpr float CAMERA_Z = -6.0f;

    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::Transform> cameraTrans;
    // Largest camera centre x: the scene's right edge less half the view width.
    float maxX = 0.0f;
    // World units per screen pixel, horizontally.
    float perWSize = 0.0f;
    // Last requested position, kept so that moving one axis preserves the other.
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    // Half the view width in world units, and so also the smallest clamped camera x.
    float wSize = 0.0f;
    float whScale = 0.0f;

    CameraManager();

    void SetPosition(float x, float y);
    void SetPositionX(float x);
    void SetPositionY(float y);
    float CalculateX(float x) const;
    void SetBorder(float maxX);
    void ResetPosition();
    Engine::Vec3 GetCameraPosition() const;
    void SetCameraFar(float val);
    bool InCamera(Engine::Vec3 pos, float errVal) const;
};

}  // namespace Game::Manager
