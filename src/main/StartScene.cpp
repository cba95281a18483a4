#include "main/StartScene.h"

#include "core/Client.h"
#include "core/FPSDisplayer.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace Plinky {

void BuildStartScene(bool showFps) {
    using Engine::SceneObject;
    SceneObject* camera = SceneObject::Create("Main Camera");
    camera->transform()->SetLocalPosition({0.0f, 0.0f, -6.0f});
    auto* cam = camera->AddComponent<Engine::Camera>();
    cam->isMain = true;
    cam->orthographicSize = 5.12f;
    cam->farClipPlane = 15.0f;
    cam->backgroundColor = {1.0f, 0xf4 / 255.0f, 0xd6 / 255.0f, 1.0f};  // cream
    SceneObject* canvas = SceneObject::Create("Canvas");
    SceneObject::Create("UICamera", canvas->transform());
    SceneObject::Create("UILayer", canvas->transform());
    SceneObject::Create("EventSystem");
    // Client comes last so that everything its start-up looks for already exists.
    SceneObject* root = SceneObject::Create("Client");
    root->AddComponent<Client>();
    if (showFps) root->AddComponent<Game::Debuger::FPSDisplayer>();
}

}  // namespace Plinky
