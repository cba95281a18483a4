#pragma once

#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace TestSupport {

// The app's scene camera: half-height 5.12, far clip 15, at z = -6 unless told otherwise.
inline Engine::Camera* MakeSceneCamera(Engine::Vec3 position = {0, 0, -6}) {
    Engine::SceneObject* go = Engine::SceneObject::Create("Main Camera");
    go->transform()->SetLocalPosition(position);
    auto* cam = go->AddComponent<Engine::Camera>();
    cam->orthographicSize = 5.12f;
    cam->farClipPlane = 15.0f;
    cam->isMain = true;
    return cam;
}

}  // namespace TestSupport
