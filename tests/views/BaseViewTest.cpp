/*
 * Drives one bare view by hand through opening, loading, closing and destruction, and checks what
 * its hooks, its open event and the log report. The probe counts the calls that reach it, while
 * the fixture counts VIEW_OPEN events and destroys the view at the end. Loading takes frames, so
 * tests step the engine until IsOpen before they rely on the root, or act in the middle of a load
 * on purpose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ViewsFixture.h"
#include "core/ViewEvent.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "services/UIManager.h"
#include "views/BaseView.h"

namespace {

using Game::Main::View::BaseView;

// A bare view over the curtain's stand-in layout, counting what reaches its hooks.
class ProbeView : public BaseView {
  public:
    ProbeView() : BaseView(LayoutPathFor("LoadingView")) { viewName = "LoadingView"; }
    void OnLoaded() override {
        ++loaded;
        if (!takeOut) return;
        Engine::Transform* icon = GetChild("Icon");
        // Read while the icon is still in the layout: DetachToScene must carry these local values
        // over unchanged, not work out new ones from the world pose.
        iconLocal = {icon->localPosition(), icon->localScale()};
        detached = DetachToScene(icon);
        made = OwnSceneObject(Engine::SceneObject::Create("Beside"));
        EXPECT_EQ(DetachToScene(nullptr), nullptr);
        EXPECT_EQ(OwnSceneObject(nullptr), nullptr);
    }
    bool takeOut = false;
    std::pair<Engine::Vec3, Engine::Vec3> iconLocal;
    // Refs, so that a test sees the destruction of these objects as null instead of holding
    // dangling pointers.
    Engine::Ref<Engine::Transform> detached;
    Engine::Ref<Engine::SceneObject> made;
    void OnEscapeKeyDown() override { ++escapes; }
    std::vector<std::string> Clips() const override { return clips; }
    int loaded = 0;
    int escapes = 0;
    std::vector<std::string> clips;
};

class ViewBase : public ViewsFixture {
  protected:
    void SetUp() override {
        startScreens = false;  // no controller: the test drives one view by hand
        ViewsFixture::SetUp();
        e.Step(3);        // the archive manager's start-up
        probe.emplace();  // after the start scene: the view finds the UI layer
        view.Bind(Game::Main::Event::ViewEvent::VIEW_OPEN,
                  Game::Core::EventObjectHandler(this, &ViewBase::OnOpen));
    }
    void TearDown() override {
        // Comes before the base TearDown, while the engine's objects still stand. Tests that
        // destroyed the view themselves reach this as a second call, so a repeated Destroy has to
        // be harmless.
        view.Destroy();
        ViewsFixture::TearDown();
    }
    void OnOpen(Game::Core::BaseEvent&) { ++opens; }
    bool LastInUiList() {
        auto& views = Game::Manager::UIManager::Instance().views;
        return !views.empty() && views.back() == &view;
    }
    int RootsNamed(const std::string& name) {
        int n = 0;
        for (int i = 0; i < e.scene.rootCount(); ++i)
            n += e.scene.GetRoot(i)->name() == name;
        return n;
    }

    std::optional<ProbeView> probe;
    ProbeView& view = *probe;
    int opens = 0;
};

TEST_F(ViewBase, TwoOpensWhileLoadingMakeOneLoadAndOneOpen) {
    // Its sound decodes for longer than its layout loads: the root exists for a while before
    // the view is wired, and an Open then must still wait.
    view.clips = {"sound_touch"};
    // Twenty frames of decoding hold the view in the state under test: root made, OnLoaded not yet
    // called. The second Open must merge with the first, and the five steps after the opening give
    // a late duplicate time to show.
    Engine::ClipPreloader::SetFixedFrames(20);
    view.Open();
    ASSERT_TRUE(StepUntil([&] { return view.rootObject != nullptr; }, 60));
    ASSERT_FALSE(view.IsInitComplete());
    view.Open();
    EXPECT_EQ(opens, 0) << "opened before it was wired";
    EXPECT_EQ(view.loaded, 0);
    EXPECT_FALSE(view.IsOpen());
    ASSERT_TRUE(StepUntil([&] { return view.IsOpen(); }, 60));
    e.Step(5);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(view.loaded, 1);
    EXPECT_EQ(Events("load", "path", "prefabs/ui/loadingview").size(), 1u);
    EXPECT_TRUE(view.IsInitComplete());
    EXPECT_EQ(view.rootObject->name(), "LoadingView");
    EXPECT_EQ(view.transform->parent(), Game::Manager::UIManager::Instance().uiLayer.Get());
}

TEST_F(ViewBase, OpeningAnOpenViewFiresAgainAndMovesItLast) {
    view.Open();
    ASSERT_TRUE(StepUntil([&] { return view.IsOpen(); }, 60));
    // Another view is added behind the first. Without it the view would be last anyway and the
    // move could not be seen.
    ProbeView other;
    Game::Manager::UIManager::Instance().AddView(&other);
    EXPECT_FALSE(LastInUiList());
    view.Open();
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(LastInUiList());
    EXPECT_EQ(view.loaded, 1) << "the loaded hook runs once per view";
}

TEST_F(ViewBase, CloseHidesAndReopensButChangesNothingOnAViewNeverLoaded) {
    view.Close(false);
    EXPECT_FALSE(view.IsOpen());
    EXPECT_EQ(view.rootObject, nullptr);
    view.Open();
    ASSERT_TRUE(StepUntil([&] { return view.IsOpen(); }, 60));
    view.Close(false);
    EXPECT_FALSE(view.IsOpen());
    ASSERT_NE(view.rootObject, nullptr);
    EXPECT_FALSE(view.rootObject->activeSelf());
    view.Close(false);  // hidden already: nothing
    // No frame passes before the check: the hidden root is shown again, not loaded anew. With the
    // first opening that makes two events; the closes add none.
    view.Open();
    EXPECT_TRUE(view.IsOpen());
    EXPECT_EQ(opens, 2);
}

TEST_F(ViewBase, DestroyTearsTheRootDownAndAViewDestroyedWhileLoadingStaysEmpty) {
    view.Open();
    view.Destroy();
    // Time for the load under way to finish. Its result must be dropped, leaving no root, no hook
    // call and no open event.
    e.Step(30);
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(view.loaded, 0);
    EXPECT_EQ(RootsNamed("LoadingView"), 0);
    EXPECT_FALSE(view.IsOpen());
    EXPECT_FALSE(view.IsInitComplete());
    view.Open();  // a destroyed view is never loaded again
    e.Step(30);
    EXPECT_EQ(view.rootObject, nullptr);
    EXPECT_EQ(Events("view.destroy", "view", "LoadingView").size(), 1u);
}

TEST_F(ViewBase, WhatAViewTakesOutOfItsRootGoesWithIt) {
    view.takeOut = true;
    view.Open();
    ASSERT_TRUE(StepUntil([&] { return view.IsOpen(); }, 60));
    ASSERT_TRUE(view.detached);
    EXPECT_EQ(view.detached->parent(), nullptr);
    EXPECT_EQ(view.detached->localPosition(), view.iconLocal.first) << "the layout's own values";
    EXPECT_EQ(view.detached->localScale(), view.iconLocal.second);
    ASSERT_TRUE(view.made);
    // Neither object hangs below the root any more, so tearing that down would not take them
    // along; the view has to destroy them itself.
    view.Destroy();
    EXPECT_FALSE(view.made->activeSelf()) << "neither ticks nor draws until it is gone";
    e.Step();
    EXPECT_FALSE(view.detached);
    EXPECT_FALSE(view.made);
}

TEST_F(ViewBase, GetChildFindsPathsAndAnswersNullWithoutARoot) {
    EXPECT_EQ(view.GetChild("Icon"), nullptr);
    view.Open();
    ASSERT_TRUE(StepUntil([&] { return view.IsOpen(); }, 60));
    ASSERT_NE(view.GetChild("Icon/Face2"), nullptr);
    EXPECT_EQ(view.GetChild("Icon/Face2")->sceneObject()->name(), "Face2");
    EXPECT_EQ(view.GetChild("Icon/Nobody"), nullptr);
}

TEST_F(ViewBase, TheBackKeyReachesTheViewOnAndroidOnly) {
    view.Open();
    ASSERT_TRUE(StepUntil([&] { return view.IsOpen(); }, 60));
    for (auto [platform, expected] : {std::pair{BasicScript::PlatformType::PC, 0},
                                      std::pair{BasicScript::PlatformType::Android, 1}}) {
        BasicScript::ClientConfig::PLATFORM = platform;
        view.escapes = 0;
        // The key is pushed, BeginFrame makes it this frame's input and Tick is called by hand, so
        // each platform gets one key press and one look at it.
        Engine::InputFeed::BackKey();
        Engine::Input::BeginFrame();
        view.Tick();
        EXPECT_EQ(view.escapes, expected);
    }
    // PLATFORM is static and would otherwise carry over into later tests.
    BasicScript::ClientConfig::PLATFORM = BasicScript::PlatformType::PC;
}

}  // namespace
