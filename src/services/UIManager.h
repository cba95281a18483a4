#pragma once

#include <vector>

#include "core/Singleton.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/render/Camera.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CanvasHitTester.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"

namespace Game::Main::View {
class BaseView;
}

namespace Game::Manager {

// The UI canvas and its view layer, conversions between screen, scene and UI coordinates, UI hit
// tests, and hiding the scene behind full-screen views.
class UIManager : public Game::Core::Singleton<UIManager> {
  public:
    Engine::Ref<Engine::Transform> canvas;
    Engine::Ref<Engine::Transform> uiLayer;
    Engine::Ref<Engine::Camera> uiCamera;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::EventSystem> evtSystem;
    Engine::Ref<Engine::CanvasHitTester> graphicRaycaster;
    std::vector<Game::Main::View::BaseView*> views;
    Engine::PointerEventData eventData;
    std::vector<Engine::UIHit> resultList;

    UIManager();

    void AddView(Game::Main::View::BaseView* view);
    void RemoveView(Game::Main::View::BaseView* view);
    void OpenView(Game::Main::View::BaseView* view);
    void CloseView(Game::Main::View::BaseView* view);
    void CheckIsHideScene();

    // A screen point (pixels) on the UI camera's world plane.
    Engine::Vec2 SceneToUIWorldPoint(Engine::Vec3 point) const;
    // A scene point, through the screen, on the UI camera's world plane.
    Engine::Vec3 WorldToUIWorldPoint(Engine::Vec3 point) const;
    // A screen point in the canvas's local coordinates; (0, 0) when it cannot be had.
    Engine::Vec2 SceneToUIPoint(Engine::Vec3 point) const;
    bool IsPointerOverUI(Engine::Vec3 pos);
    const std::vector<Engine::UIHit>& GetRaycastObjects(Engine::Vec3 pos);
};

}  // namespace Game::Manager
