/*
 * Derives the scale and offset with which ToPixels puts the camera's position at the centre of the
 * output.
 */
#include "platform/ui/UiDrawContext.h"

#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

namespace Engine {

UiDrawContext UiDrawContext::For(const Camera& camera, int width, int height) {
    Vec3 cam = camera.transform()->position();
    UiDrawContext c;
    c.sx = static_cast<float>(width) / (2.0f * camera.halfWidth());
    c.sy = static_cast<float>(height) / (2.0f * camera.orthographicSize);
    c.ox = width * 0.5f - cam.x * c.sx;
    // Plus here, because ToPixels subtracts the scaled y.
    c.oy = height * 0.5f + cam.y * c.sy;
    return c;
}

}  // namespace Engine
