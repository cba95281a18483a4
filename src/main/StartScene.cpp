#include "main/StartScene.h"

#include "components/BehaviourComponents.h"
#include "core/Client.h"
#include "core/ClientConfig.h"
#include "core/FPSDisplayer.h"
#include "platform/anim/AnimComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "services/LayerConst.h"

namespace Plinky {
namespace {
constexpr int kUiLayer = Game::Const::LayerConst::UI;
}  // namespace

void BuildStartScene(bool showFps) {
    using Engine::SceneObject;
    // Layouts may carry the animation and behaviour components: their types are known before any
    // layout is built (registering again replaces, so a second start scene is harmless).
    Engine::RegisterAnimComponents(Engine::ComponentRegistry::Shared());
    BasicScript::Component::RegisterBehaviourComponents(Engine::ComponentRegistry::Shared());
    SceneObject* camera = SceneObject::Create("Main Camera");
    camera->transform()->SetLocalPosition({0.0f, 0.0f, -6.0f});
    auto* cam = camera->AddComponent<Engine::Camera>();
    cam->isMain = true;
    cam->orthographicSize = 5.12f;
    cam->farClipPlane = 15.0f;
    cam->backgroundColor = {1.0f, 0xf4 / 255.0f, 0xd6 / 255.0f, 1.0f};  // cream
    cam->cullingMask = ~(1 << kUiLayer);

    // The canvas covers the screen at a reference height of 1080 units; its camera draws
    // nothing but the UI, in front of the scene.
    Engine::Canvas* c = Engine::Canvas::CreateWithCamera("Canvas", "UICamera", 5.12f, kUiLayer);
    SceneObject* canvas = c->sceneObject();
    SceneObject* layer =
        SceneObject::CreateWith<Engine::RectTransform>("UILayer", canvas->transform());
    layer->SetLayer(kUiLayer);
    auto* layerRect = static_cast<Engine::RectTransform*>(layer->transform());
    layerRect->SetAnchors({0, 0}, {1, 1});
    layerRect->SetSizeDelta({0, 0});
    // In the editor the mouse is a pointer of its own; elsewhere fingers are.
    SceneObject::Create("EventSystem")->AddComponent<Engine::EventSystem>()->processMouse =
        BasicScript::ClientConfig::PLATFORM == BasicScript::PlatformType::Editor;
    // Client comes last so that everything its start-up looks for already exists.
    SceneObject* root = SceneObject::Create("Client");
    root->AddComponent<Client>();
    if (showFps) root->AddComponent<Game::Debuger::FPSDisplayer>();
}

}  // namespace Plinky
