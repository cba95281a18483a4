#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ViewsFixture.h"
#include "platform/ui/AlphaGroup.h"
#include "views/LoadingView.h"

namespace {

class Curtain : public ViewsFixture {
  protected:
    void SetUp() override {
        startView = ViewType::MAIN;
        ViewsFixture::SetUp();
        ASSERT_TRUE(
            StepUntil([&] { return HasController() && clr().loadingView->IsInitComplete(); }));
    }
    Game::Main::View::LoadingView& curtain() { return *clr().loadingView; }
    float CoverAlpha() { return curtain().rootObject->GetComponent<Engine::AlphaGroup>()->alpha; }
    // Counts the active direct children of Icon, so two faces left on together would give 2.
    int ActiveFaces() {
        Engine::Transform* icon = curtain().GetChild("Icon");
        int n = 0;
        for (int i = 0; i < icon->childCount(); ++i)
            n += icon->GetChild(i)->sceneObject()->activeSelf();
        return n;
    }
};

TEST_F(Curtain, ShowsOneFaceEachTimeItComes) {
    // Repeated without hiding in between: a face left over from the previous round would raise the
    // count above 1.
    for (int i = 0; i < 5; ++i) {
        curtain().IsAppear(true, 1.0f);
        EXPECT_EQ(ActiveFaces(), 1);
    }
}

TEST_F(Curtain, ARequestWhileFadingOutStartsAgainFromTransparent) {
    ASSERT_TRUE(StepUntil([&] { return CurtainStates().size() >= 3; }));  // closing
    // The face goes first for 0.3 s (18 frames), then the cover fades over 0.5 s (30 frames). 25
    // frames therefore land about 7 frames into the cover's fade, strictly between 0 and 1.
    e.Step(25);                                                           // cover fading
    ASSERT_LT(CoverAlpha(), 1.0f);
    ASSERT_GT(CoverAlpha(), 0.0f);
    clr().OpenView(ViewType::BALLOON, nullptr);
    EXPECT_FLOAT_EQ(CoverAlpha(), 0.0f);
    EXPECT_TRUE(curtain().isAppear);
    e.Step(30);
    // 30 frames are half of the one-second fade-in, hence an alpha near 0.5.
    EXPECT_NEAR(CoverAlpha(), 0.5f, 0.02f);
    ASSERT_TRUE(StepUntil([&] { return Opened("BalloonView"); }));
    auto states = CurtainStates();
    // The first two states belong to the start-up. No "hidden" stands between "closing" and
    // "appearing", because the request cut the fade-out short.
    EXPECT_EQ(std::vector<std::string>(states.begin() + 2, states.end()),
              (std::vector<std::string>{"closing", "appearing", "opaque", "closing"}));
}

// A splash layout without its points: the app says which child is missing and goes straight on.
class BrokenSplash : public ViewsFixture {
  protected:
    std::filesystem::path DataFolder() override {
        return Data("broken", ContentWith("broken-splash", "splashview",
                                          [](nlohmann::json& l) { DropChild(l, "Points"); }));
    }
};

TEST_F(BrokenSplash, LogsTheMissingChildAndGoesOnToTheMenu) {
    ASSERT_TRUE(StepUntil([&] { return Opened("MainView"); }, 200));
    bool named = false;
    for (const auto& l : Events("log"))
        named |= l["message"].get<std::string>().find("no child \"Points\"") != std::string::npos;
    EXPECT_TRUE(named);
    // Straight on: the curtain came up as the splash loaded, not four seconds later.
    EXPECT_LT(Events("curtain").at(0)["t"].get<double>(), 0.5);
}

}  // namespace

// A curtain whose archive is damaged: the screens change without the fade, and the trace says
// the curtain that was asked to appear is not there, rather than leaving it closing for good.
class BrokenCurtain : public ViewsFixture {
  protected:
    std::filesystem::path DataFolder() override {
        return DataWith("broken-curtain", "prefabs/ui/loadingview",
                        [](const std::filesystem::path& file) {
                            std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a zip";
                        });
    }
};

TEST_F(BrokenCurtain, ScreensChangeWithoutItAndItsLastStateIsHidden) {
    ASSERT_TRUE(StepUntil([&] { return Opened("MainView"); }, 400));
    clr().OpenView(ViewType::BALLOON, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Opened("BalloonView"); }, 60));
    clr().OpenView(ViewType::MAIN, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Events("view.open", "view", "MainView").size() == 2; }, 60));
    e.Step(120);
    auto states = CurtainStates();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), "hidden");
    EXPECT_EQ(states, (std::vector<std::string>{"appearing", "hidden"}));
}
