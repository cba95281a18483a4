/*
 * Converts points between world, viewport and screen space, and tracks the enabled cameras so one
 * can be picked as main. World and screen conversions are chained through viewport space, which
 * keeps the camera's position and size in one pair of methods and the pixel resolution in another.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/device/Screen.h"
#include "platform/scene/Transform.h"

namespace Engine {
namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

void Camera::OnEnabled() {
    Enabled().push_back(this);
}

void Camera::OnDisabled() {
    std::erase(Enabled(), this);
}

Camera* Camera::main() {
    auto& list = Enabled();
    for (Camera* c : list)
        if (c->isMain) return c;
    return list.empty() ? nullptr : list.front();
}

float Camera::aspect() const {
    int h = Screen::height();
    // A screen without height counts as square, which avoids dividing by zero.
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 cam = transform()->position();
    float hw = halfWidth(), hh = orthographicSize;
    // With the camera at x 10 and a half width of 8, world x 14 gives 4 / 16 + 0.5 = 0.75.
    return {(world.x - cam.x) / (2.0f * hw) + 0.5f, (world.y - cam.y) / (2.0f * hh) + 0.5f,
            world.z - cam.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    Vec3 cam = transform()->position();
    float hw = halfWidth(), hh = orthographicSize;
    // The exact inverse: 0.75 gives 10 + 0.25 * 16 = 14. A change to one method needs the matching
    // change in the other.
    return {cam.x + (viewport.x - 0.5f) * 2.0f * hw, cam.y + (viewport.y - 0.5f) * 2.0f * hh,
            cam.z + viewport.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    return {viewport.x * static_cast<float>(Screen::width()),
            viewport.y * static_cast<float>(Screen::height()), viewport.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    // At least one pixel per axis, so an empty screen does not divide by zero.
    float w = static_cast<float>(std::max(Screen::width(), 1));
    float h = static_cast<float>(std::max(Screen::height(), 1));
    return {screen.x / w, screen.y / h, screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

bool Camera::InDepthRange(float worldZ) const {
    float d = worldZ - transform()->position().z;
    return d >= nearClipPlane && d <= farClipPlane;
}

}  // namespace Engine
