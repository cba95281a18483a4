/*
 * Covers small core pieces one by one: screen extents, data paths, switchable logging, view
 * ticking and frame rate measurement. The first two are called directly, while the others run in a
 * TestEngine stepped by hand. ClientConfig's static settings are shared, so tests that change them
 * save the old value and put it back.
 */
#include <gtest/gtest.h>

#include "core/ClientConfig.h"
#include "core/FPSDisplayer.h"
#include "core/SceneModel.h"
#include "core/Trace.h"
#include "core/ViewLogic.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"
#include "views/BaseView.h"

using BasicScript::ClientConfig;
using Game::Main::Model::SceneModel;

TEST(SceneModel, ExtentsFollowTheScreen) {
    SceneModel& m = SceneModel::Instance();
    EXPECT_EQ(&m, &SceneModel::Instance());
    m.SetScreenSize(19.2f, 10.8f);
    EXPECT_FLOAT_EQ(m.halfScreenWidth, 9.6f);
    EXPECT_FLOAT_EQ(m.halfScreenHeight, 5.4f);
    EXPECT_FLOAT_EQ(m.halfSceneHeight, 5.12f);
    // The half height stays at 5.12 and the half width follows the aspect ratio: 19.2 / 10.8 *
    // 5.12 is about 9.10.
    EXPECT_FLOAT_EQ(m.halfSceneWidth, 19.2f / 10.8f * 5.12f);
    // A height of zero gives no ratio to work with, so the half width must be 0 and not infinity.
    m.SetScreenSize(10.0f, 0.0f);
    EXPECT_FLOAT_EQ(m.halfSceneWidth, 0.0f);
}

TEST(ClientConfig, PathsJoinTheRootAndTheArchiveName) {
    std::string saved = ClientConfig::ROOT_PATH;
    ClientConfig::SetRootFolder("/opt/plinky/data");
    EXPECT_EQ(ClientConfig::GetPath("prefabs/ui/mainview"), "/opt/plinky/data/prefabs/ui/mainview");
    // The root already ends in a slash, and the join must not add a second one.
    ClientConfig::SetRootFolder("rel/");
    EXPECT_EQ(ClientConfig::GetPath("StreamingAssets"), "rel/StreamingAssets");
    ClientConfig::ROOT_PATH = saved;
}

TEST(Trace, WritesOnlyWhenTheLogIsSwitchedOn) {
    TestSupport::TestEngine e;
    Engine::SceneObject* ctx = Engine::SceneObject::Create("Balloon");
    TestSupport::LogCapture logs;
    bool saved = ClientConfig::showLog;
    ClientConfig::showLog = false;
    Trace::Log("hidden");
    Trace::LogError(42);
    EXPECT_TRUE(logs.lines.empty());
    ClientConfig::showLog = true;
    Trace::LogWarning(3.5, ctx);
    // Restored before the ASSERT below, which would leave the test early on failure.
    ClientConfig::showLog = saved;
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].level, Engine::LogLevel::Warning);
    EXPECT_EQ(logs.lines[0].message, "3.5 [Balloon]");
}

TEST(ViewLogic, TicksItsViewWhileTheRootIsActive) {
    struct CountingView : Game::Main::View::BaseView {
        CountingView() : BaseView("prefabs/ui/countingview", nullptr) {}
        int ticks = 0;
        void Tick() override { ++ticks; }
    };
    TestSupport::TestEngine e;
    CountingView view;
    Engine::SceneObject* root = Engine::SceneObject::Create("Root");
    auto* logic = root->AddComponent<ViewLogic>();
    e.Step();  // no view yet: nothing to call
    logic->SetView(&view);
    e.Step(2);
    root->SetActive(false);
    e.Step(3);
    root->SetActive(true);
    e.Step();
    // Destruction is deferred: the next step still ticks the view and the one after doesn't, so
    // the total is 2 + 0 + 1 + 1 = 4.
    Engine::Destroy(root);
    e.Step(2);
    EXPECT_EQ(view.ticks, 4);  // two, then one after reactivation, then the destroy frame
}

TEST(FPSDisplayer, MeasuresFramesOverTheIntervalOfRealTime) {
    TestSupport::TestEngine e;
    long long frames = 0;
    // The clock follows the frame counter at 1/60 s a step, so the result doesn't depend on the
    // machine's speed.
    e.loop.SetRealClock([&frames] { return frames / 60.0; });
    auto* fps = Engine::SceneObject::Create("Fps")->AddComponent<Game::Debuger::FPSDisplayer>();
    // The first window also counts the frame it started on; from the second one on, 31 frames
    // span 31/60 s.
    for (int i = 0; i < 70; ++i) {
        e.Step();
        ++frames;
    }
    EXPECT_NEAR(fps->fps, 60.0f, 0.01f);
    // The literal is split because a hex escape takes in all hex digits after it, so the 60 would
    // be read as part of \x9A.
    EXPECT_EQ(fps->Label(),
              "FPS\xEF\xBC\x9A"
              "60.00");
    // The counter starts again with each window, so a window in progress holds fewer than 31
    // frames.
    EXPECT_LT(fps->frames, 31);
}
