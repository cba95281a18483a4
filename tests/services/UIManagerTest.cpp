#include <gtest/gtest.h>

#include <vector>

#include "platform/input/InputFeed.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "services/LayerConst.h"
#include "services/UIEventSystem.h"
#include "support/StartSceneFixture.h"
#include "views/BaseView.h"

using namespace Engine;
using Game::Manager::UIManager;

namespace {

class UIManagerTest : public TestSupport::StartSceneFixture {};

// A 200 x 200 button at the centre of the view layer.
UIImage* CentreButton(UIManager& ui) {
    SceneObject* go = SceneObject::CreateWith<RectTransform>("Btn", ui.uiLayer.Get());
    go->SetLayer(Game::Const::LayerConst::UI);
    static_cast<RectTransform*>(go->transform())->SetSizeDelta({200, 200});
    return go->AddComponent<UIImage>();
}

}  // namespace

TEST_F(UIManagerTest, FindsTheStartScenesParts) {
    UIManager& ui = UIManager::Instance();
    EXPECT_EQ(ui.canvas->sceneObject()->name(), "Canvas");
    EXPECT_EQ(ui.uiLayer->sceneObject()->name(), "UILayer");
    EXPECT_EQ(ui.uiCamera->sceneObject()->name(), "UICamera");
    EXPECT_EQ(ui.camera.Get(), Camera::main());
    EXPECT_TRUE(ui.evtSystem);
    EXPECT_TRUE(ui.graphicRaycaster);
}

TEST_F(UIManagerTest, AddViewMovesAViewToTheEndAndHidingFollowsOpenViews) {
    UIManager& ui = UIManager::Instance();
    Game::Main::View::BaseView a("prefabs/ui/a"), b("prefabs/ui/b");
    ui.AddView(&a);
    ui.AddView(&b);
    ui.AddView(&a);
    ui.AddView(nullptr);
    EXPECT_EQ(ui.views, (std::vector<Game::Main::View::BaseView*>{&b, &a}));
    ui.RemoveView(&b);
    EXPECT_EQ(ui.views, (std::vector<Game::Main::View::BaseView*>{&a}));

    // A full-screen view hides the scene only while it is open.
    a.isHideScene = true;
    ui.CheckIsHideScene();
    EXPECT_FLOAT_EQ(ui.camera->farClipPlane, 15.0f);  // no root: not open
    a.rootObject = SceneObject::Create("Root");
    ui.CheckIsHideScene();
    EXPECT_FLOAT_EQ(ui.camera->farClipPlane, 0.01f);
    a.rootObject->SetActive(false);
    ui.CloseView(&a);
    EXPECT_FLOAT_EQ(ui.camera->farClipPlane, 15.0f);
}

TEST_F(UIManagerTest, CoordinatesGoThroughTheScreen) {
    UIManager& ui = UIManager::Instance();
    // The screen centre is the UI camera's centre; a scene point maps through the scene camera.
    Vec2 centre = ui.SceneToUIWorldPoint({960, 540, 0});
    Vec3 uiCam = ui.uiCamera->transform()->position();
    EXPECT_NEAR(centre.x, uiCam.x, 1e-3f);
    EXPECT_NEAR(centre.y, uiCam.y, 1e-3f);
    Vec3 sceneOrigin = ui.WorldToUIWorldPoint({0, 0, 0});
    EXPECT_NEAR(sceneOrigin.x, centre.x, 1e-3f);
    Vec2 corner = ui.SceneToUIPoint({1920, 1080, 0});  // canvas units from its centre
    EXPECT_NEAR(corner.x, 960, 0.05f);
    EXPECT_NEAR(corner.y, 540, 0.05f);
}

TEST_F(UIManagerTest, PointerOverUIAndTheRaycastList) {
    UIManager& ui = UIManager::Instance();
    UIImage* btn = CentreButton(ui);
    EXPECT_TRUE(ui.IsPointerOverUI({960, 540, 0}));
    ASSERT_EQ(ui.resultList.size(), 1u);
    EXPECT_EQ(ui.resultList[0].gameObject, btn->sceneObject());
    EXPECT_EQ(ui.eventData.position, Vec2(960, 540));
    EXPECT_FALSE(ui.IsPointerOverUI({100, 100, 0}));
    EXPECT_TRUE(ui.resultList.empty());
}

// One finger on a UI button, one on the scene, going down in the same frame: the event system
// tells them apart for a component that asks in its own tick, and only the button hears a click.
TEST_F(UIManagerTest, TwoFingersOneOnAButtonOneOnTheScene) {
    struct Asker : ComponentT<Asker> {
        std::vector<bool> overUi;
        void Tick() override {
            for (int id : {0, 1})
                overUi.push_back(EventSystem::current()->IsPointerOverGameObject(id));
        }
    };
    UIManager& ui = UIManager::Instance();
    UIImage* btn = CentreButton(ui);
    int clicks = 0, downs = 0;
    auto* events = Game::Manager::UIEventSystem::Get(btn->sceneObject());
    EXPECT_EQ(Game::Manager::UIEventSystem::Get(btn->sceneObject()), events);
    events->AddEventListener(EventTriggerType::PointerClick, [&](PointerEventData&) { ++clicks; });
    events->AddEventListener(EventTriggerType::PointerDown, [&](PointerEventData&) { ++downs; });
    events->AddEventListener(EventTriggerType::PointerDown, [&](PointerEventData&) { ++downs; });
    auto* asker = SceneObject::Create("Asker")->AddComponent<Asker>();
    e.Step();  // the asker starts

    InputFeed::FingerDown(0, {960, 540});
    InputFeed::FingerDown(1, {200, 200});
    e.Step();
    ASSERT_GE(asker->overUi.size(), 2u);
    EXPECT_EQ(std::vector<bool>(asker->overUi.end() - 2, asker->overUi.end()),
              (std::vector<bool>{true, false}));
    InputFeed::FingerUp(0, {960, 540});
    InputFeed::FingerUp(1, {200, 200});
    e.Step(2);
    EXPECT_EQ(downs, 2);  // two listeners of one kind both run
    EXPECT_EQ(clicks, 1);

    Game::Manager::UIEventSystem::ClearEvents(btn->sceneObject());
    InputFeed::FingerDown(0, {960, 540});
    InputFeed::FingerUp(0, {960, 540});
    e.Step(3);
    EXPECT_EQ(clicks, 1);
}
