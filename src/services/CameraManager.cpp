/*
 * Sets the main camera up with an orthographic size of 5.12, then moves it and reports each move
 * as a fraction of the scrollable range. The one-axis setters and the reset all end in
 * SetPosition, which moves the transform and fires the event. SetBorder supplies the right-hand
 * limit that both the clamp and the fraction read.
 */
#include "services/CameraManager.h"

#include "core/GameEvent.h"
#include "core/Trace.h"
#include "platform/device/Screen.h"
#include "platform/scene/Transform.h"

namespace Game::Manager {

CameraManager::CameraManager() {
    camera = Engine::Camera::main();
    if (!camera) {
        Trace::LogError("请设置主相机对象");
        return;
    }
    cameraTrans = camera->transform();
    float w = static_cast<float>(Engine::Screen::width());
    float h = static_cast<float>(Engine::Screen::height());
    // On a 1920 by 1080 screen whScale is about 1.78, so wSize, half the visible width in world
    // units, is about 9.10. A zero height or width gives 0 instead of a division by zero.
    whScale = h > 0 ? w / h : 0.0f;
    camera->orthographicSize = 5.12f;
    camera->farClipPlane = CAMERA_FAR;
    wSize = whScale * 5.12f;
    perWSize = w > 0 ? wSize * 2.0f / w : 0.0f;
}

void CameraManager::SetPosition(float x, float y) {
    cameraX = x;
    cameraY = y;
    if (cameraTrans) cameraTrans->SetPosition({x, y, CAMERA_Z});
    // Before SetBorder, maxX is 0 and the fraction is whatever that gives.
    float camX = cameraTrans ? cameraTrans->position().x : x;
    // Runs from 0 at the left limit to 1 at the right. With wSize 9.1 and a right edge of 40, maxX
    // is 30.9, and a camera at x 20 gives 10.9 / 21.8 = 0.5.
    float fraction = (camX - wSize) / (maxX - wSize);
    Fire(Game::Core::BaseEvent(Game::Main::Event::GameEvent::CAMERA_POS_CHANGED, fraction));
}

void CameraManager::SetPositionX(float x) {
    // Only this path clamps x; SetPosition takes its arguments as they come.
    SetPosition(CalculateX(x), cameraY);
}

void CameraManager::SetPositionY(float y) {
    SetPosition(cameraX, y);
}

float CameraManager::CalculateX(float x) const {
    if (x < wSize) return wSize;
    if (x > maxX) return maxX;
    return x;
}

void CameraManager::SetBorder(float right) {
    maxX = right - wSize;
}

void CameraManager::ResetPosition() {
    SetPosition(wSize, camera ? camera->orthographicSize : 5.12f);
}

Engine::Vec3 CameraManager::GetCameraPosition() const {
    return cameraTrans ? cameraTrans->position() : Engine::Vec3{};
}

void CameraManager::SetCameraFar(float val) {
    // Zero or a negative value restores the default distance.
    if (camera) camera->farClipPlane = val > 0 ? val : CAMERA_FAR;
}

// Compares x alone, with both bounds exclusive; a positive errVal widens the band on each side.
bool CameraManager::InCamera(Engine::Vec3 pos, float errVal) const {
    float x = GetCameraPosition().x;
    return x - wSize - errVal < pos.x && pos.x < x + wSize + errVal;
}

}  // namespace Game::Manager
