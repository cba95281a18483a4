/*
 * Looks up the canvas and its parts once at construction, then uses those references for
 * coordinate conversion, hit tests and hiding the scene. Views register through AddView, and the
 * open and close notifications rescan the whole list to decide whether the scene camera should
 * draw. The methods test the references they need, so a missing part gives zeros or no hits.
 */
#include "services/UIManager.h"

#include <algorithm>

#include "platform/device/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/CanvasHitTester.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "services/CameraManager.h"
#include "views/BaseView.h"

namespace Game::Manager {

using Engine::Vec2;
using Engine::Vec3;

UIManager::UIManager() {
    Engine::Scene* scene = Engine::Scene::Current();
    Engine::SceneObject* canvasObj = scene ? scene->Find("Canvas") : nullptr;
    if (!canvasObj) {
        // The start scene always has one; without it nothing can be shown.
        Engine::Log::Error("UIManager: the start scene has no \"Canvas\"");
        // Leaves every reference null, which the other methods allow for.
        return;
    }
    canvas = canvasObj->transform();
    // The canvas drives its own rectangle over the screen, so this placement is replaced at the
    // next layout; it is kept because the start-up order sets it.
    if (auto* rt = dynamic_cast<Engine::RectTransform*>(canvas.Get()))
        rt->SetAnchoredPosition({-20.0f, 5.0f});
    Engine::Transform* camT = canvas->Find("UICamera");
    uiCamera = camT ? camT->sceneObject()->GetComponent<Engine::Camera>() : nullptr;
    uiLayer = canvas->Find("UILayer");
    camera = Engine::Camera::main();
    graphicRaycaster = canvasObj->GetComponent<Engine::CanvasHitTester>();
    Engine::SceneObject* es = scene->Find("EventSystem");
    evtSystem = es ? es->GetComponent<Engine::EventSystem>() : nullptr;
    if (!uiCamera || !uiLayer || !evtSystem || !graphicRaycaster)
        Engine::Log::Error(
            "UIManager: the canvas lacks its camera, view layer, hit tester or event system");
}

void UIManager::AddView(Game::Main::View::BaseView* view) {
    if (!view) return;
    // Erasing first keeps a view listed once; adding it again moves it to the end.
    std::erase(views, view);
    views.push_back(view);
    CheckIsHideScene();
}

void UIManager::RemoveView(Game::Main::View::BaseView* view) {
    // The list holds raw pointers that CheckIsHideScene dereferences, so a view must be removed
    // before it is destroyed.
    std::erase(views, view);
}

void UIManager::OpenView(Game::Main::View::BaseView*) {
    // The argument is not used: the scan asks each view IsOpen, so the view's open state must be
    // up to date before this call. The same holds for CloseView.
    CheckIsHideScene();
}

void UIManager::CloseView(Game::Main::View::BaseView*) {
    CheckIsHideScene();
}

void UIManager::CheckIsHideScene() {
    bool hide = std::any_of(views.begin(), views.end(),
                            [](auto* v) { return v->isHideScene && v->IsOpen(); });
    // A far plane at 0.01 leaves next to no depth to draw, which hides the scene without
    // deactivating its objects. Otherwise the default returns, replacing any distance set through
    // SetCameraFar on the same camera.
    if (camera) camera->farClipPlane = hide ? 0.01f : CameraManager::CAMERA_FAR;
}

Vec2 UIManager::SceneToUIWorldPoint(Vec3 point) const {
    if (!uiCamera) return {};
    // Going through viewport coordinates lets the depth be set to 0, so the incoming z does not
    // carry into the second conversion.
    Vec3 viewport = uiCamera->ScreenToViewportPoint(point);
    Vec3 world = uiCamera->ViewportToWorldPoint({viewport.x, viewport.y, 0.0f});
    return {world.x, world.y};
}

Vec3 UIManager::WorldToUIWorldPoint(Vec3 point) const {
    if (!camera) return {};
    // The scene camera projects to the screen, and the UI camera then takes that pixel back to
    // world space.
    Vec3 screen = camera->WorldToScreenPoint(point);
    Vec2 ui = SceneToUIWorldPoint({screen.x, screen.y, 0.0f});
    return {ui.x, ui.y, 0.0f};
}

Vec2 UIManager::SceneToUIPoint(Vec3 point) const {
    auto* rt = dynamic_cast<Engine::RectTransform*>(canvas.Get());
    Vec2 local;
    if (!rt || !rt->ScreenPointToLocal({point.x, point.y}, local)) return {};
    return local;
}

bool UIManager::IsPointerOverUI(Vec3 pos) {
    return !GetRaycastObjects(pos).empty();
}

const std::vector<Engine::UIHit>& UIManager::GetRaycastObjects(Vec3 pos) {
    // Event data and hits are rebuilt on each call. The returned reference is to the shared
    // resultList, so the next query, including IsPointerOverUI, overwrites it; copy the hits to
    // keep them.
    eventData = {};
    eventData.position = {pos.x, pos.y};
    eventData.pressPosition = eventData.position;
    resultList.clear();
    if (graphicRaycaster) graphicRaycaster->Raycast(eventData.position, resultList);
    return resultList;
}

}  // namespace Game::Manager
