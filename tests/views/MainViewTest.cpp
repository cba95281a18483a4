/*
 * Exercises the menu's carousel of eight buttons: which position is centred, how the grid snaps,
 * and what taps, arrows and drags do. SetUp runs the app until the menu is open and the curtain
 * hidden, so four curtain states are already traced when a test begins. Input goes in as screen
 * points worked out from the live layout, and results are read from the grid's x, the button
 * scales and the event trace. Positions count from 1, while the button list counts from 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewsFixture.h"
#include "platform/ui/RectTransform.h"
#include "services/UIManager.h"
#include "views/LoadingView.h"
#include "views/MainView.h"

namespace {

using Game::Main::View::MainView;

class Menu : public ViewsFixture {
  protected:
    void SetUp() override {
        ViewsFixture::SetUp();
        ASSERT_TRUE(StepUntil([&] { return Opened("MainView") && !clr().loadingView->IsOpen(); }));
    }
    MainView& menu() { return *clr().mainView; }
    // The grid x that centres position k.
    static float XOf(int k) { return 1796.0f - 512.8f * static_cast<float>(k - 1); }
    // Entry k - 1 belongs to position k, so the centred position 4 is entry 3.
    std::vector<float> Scales() {
        std::vector<float> out;
        for (const auto& b : menu().Buttons())
            out.push_back(b.btn->localScale().x);
        return out;
    }
    // The screen point (pixels from the bottom left) of a layout child.
    Engine::Vec2 ScreenOf(const std::string& path) {
        // The point is worked out from where the child stands now. After the carousel has moved,
        // an earlier result no longer hits the same button.
        Engine::Transform* t = menu().GetChild(path);
        auto& ui = Game::Manager::UIManager::Instance();
        Engine::Vec3 p = ui.uiCamera->WorldToScreenPoint(t->position());
        return {p.x, p.y};
    }
    void TapChild(const std::string& path) {
        Engine::Vec2 p = ScreenOf(path);
        Tap(p.x, p.y);
    }
    int RootsNamed(std::initializer_list<const char*> names) {
        int n = 0;
        for (const char* name : names)
            for (int i = 0; i < e.scene.rootCount(); ++i)
                n += e.scene.GetRoot(i)->name() == name;
        return n;
    }
    std::size_t Touches() { return Events("audio.sound", "clip", "sound_touch").size(); }
};

TEST_F(Menu, FirstStartCentresTheBandAtFullSizeAndShrinksItsNeighbours) {
    EXPECT_EQ(menu().CurBtnIndex(), 4);
    // XOf(4) is 1796 - 3 * 512.8 = 257.6. Moving to a later button lowers the grid's x by 512.8.
    EXPECT_NEAR(menu().GridX(), XOf(4), 0.01f);
    // The "Null" spacer before the buttons takes no place.
    ASSERT_EQ(menu().Buttons().size(), 8u);
    EXPECT_EQ(menu().Buttons()[0].btn->sceneObject()->name(), "BtnMusic");
    EXPECT_FLOAT_EQ(menu().Buttons()[7].x, XOf(8));
    std::vector<float> s = Scales();
    // Full size belongs to the centre alone. One step away the scale is down to 0.5, and entry 0,
    // three steps away, is no smaller, so 0.5 is the floor.
    EXPECT_FLOAT_EQ(s[3], 1.0f);
    EXPECT_FLOAT_EQ(s[2], 0.5f);
    EXPECT_FLOAT_EQ(s[4], 0.5f);
    EXPECT_FLOAT_EQ(s[0], 0.5f);
}

TEST_F(Menu, SnapsToTheNearestPositionHalfWayDownAndEndsPastTheEnds) {
    // Half a step is 256.4: 200 off position 4 stays there, while 300 to the right reaches
    // position 3. Between positions 2 (1283.2) and 3 (770.4) the middle is 1026.8; the exact
    // middle goes to the earlier position, and a hair below it to the later one. Beyond either end
    // the index is held at 1 or 8.
    const std::vector<std::pair<float, int>> cases = {{XOf(1), 1},
                                                      {XOf(4), 4},
                                                      {XOf(8), 8},
                                                      {XOf(4) + 200.0f, 4},
                                                      {XOf(4) - 200.0f, 4},
                                                      {XOf(4) + 300.0f, 3},
                                                      {(XOf(2) + XOf(3)) / 2.0f, 2},
                                                      {(XOf(2) + XOf(3)) / 2.0f - 0.01f, 3},
                                                      {XOf(1) + 900.0f, 1},
                                                      {XOf(8) - 900.0f, 8}};
    for (const auto& [x, k] : cases)
        EXPECT_EQ(menu().SnapIndex(x), k) << "grid x " << x;
}

TEST_F(Menu, ATapOnASideButtonSlidesItToTheCentreAndTheNextTapOpensIt) {
    // Compared as a difference, since sounds played during start-up are in the trace too.
    std::size_t before = Touches();
    TapChild("ScrollRect/Grid/BtnFireworks");
    EXPECT_EQ(menu().CurBtnIndex(), 5);
    EXPECT_EQ(Touches(), before + 1);
    // A third of a second is 20 frames; one more makes sure the grid has come to rest before the
    // second tap aims at the button.
    e.Step(21);  // a snap takes 1/3 s
    EXPECT_NEAR(menu().GridX(), XOf(5), 0.01f);
    EXPECT_FLOAT_EQ(Scales()[4], 1.0f);
    // The four are the start-up's appearing, opaque, closing and hidden. An opened screen would
    // have added a fifth.
    EXPECT_EQ(CurtainStates().size(), 4u) << "nothing opened yet";
    TapChild("ScrollRect/Grid/BtnFireworks");
    EXPECT_EQ(Touches(), before + 2);
    EXPECT_EQ(CurtainStates().back(), "appearing");
    EXPECT_EQ(clr().viewType, ViewType::FIREWORKS);
}

TEST_F(Menu, TheArrowsMoveOnePositionAndStopAtTheEnds) {
    std::size_t before = Touches();
    TapChild("BtnRight");
    EXPECT_EQ(menu().CurBtnIndex(), 5);
    e.Step(21);
    EXPECT_NEAR(menu().GridX(), XOf(5), 0.01f);
    TapChild("BtnLeft");
    e.Step(21);
    TapChild("BtnLeft");
    e.Step(21);
    EXPECT_EQ(menu().CurBtnIndex(), 3);
    // From position 3 two taps reach position 1, and the remaining two must leave it there.
    for (int i = 0; i < 4; ++i) {
        TapChild("BtnLeft");
        e.Step(21);
    }
    EXPECT_EQ(menu().CurBtnIndex(), 1);
    EXPECT_NEAR(menu().GridX(), XOf(1), 0.01f);
    EXPECT_EQ(Touches(), before) << "the arrows play no sound";
}

TEST_F(Menu, ADragSnapsWhereItIsReleased) {
    Engine::Vec2 from = ScreenOf("ScrollRect/Grid/BtnMusicalGroup");
    // The finger starts on the centred button, where a plain tap would open a screen; the movement
    // has to turn the press into a drag.
    Engine::InputFeed::FingerDown(0, from);
    e.Step();
    // Drag right by about 1.3 buttons: the grid follows the finger.
    for (int i = 1; i <= 20; ++i) {
        Engine::InputFeed::FingerMove(0, {from.x + 30.0f * static_cast<float>(i), from.y});
        e.Step();
    }
    Engine::InputFeed::FingerUp(0, {from.x + 600.0f, from.y});
    // Longer than the 20 frames of a snap, so the grid is at rest when its x is compared with the
    // index.
    e.Step(25);
    EXPECT_EQ(menu().CurBtnIndex(), menu().SnapIndex(menu().GridX()));
    EXPECT_LT(menu().CurBtnIndex(), 4) << "dragged right shows the earlier buttons";
    EXPECT_NEAR(menu().GridX(), XOf(menu().CurBtnIndex()), 0.01f);
    EXPECT_EQ(CurtainStates().size(), 4u) << "a drag opens nothing";
}

TEST_F(Menu, TheTitlePulsesBetweenItsBounds) {
    // Both start outside the expected range, so the first samples replace them and the bounds come
    // from the animation alone.
    float lo = 1.0f, hi = 0.0f;
    // 200 frames are about 3.3 s, enough for the pulse to touch both ends.
    for (int i = 0; i < 200; ++i) {
        e.Step();
        float s = menu().GetChild("Title/Sprite")->localScale().x;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    EXPECT_NEAR(lo, 0.76f, 0.002f);
    EXPECT_NEAR(hi, 0.84f, 0.002f);
}

TEST_F(Menu, TheSceneryLeavesTheViewAndGoesWithIt) {
    Engine::Transform* bg = menu().GetChild("BG");
    EXPECT_EQ(bg, nullptr) << "moved out of the view";
    // As roots of their own the three are no longer children of the view, so removing the view's
    // root would not take them along; the count after the change shows that they go too.
    EXPECT_EQ(RootsNamed({"BG", "Cloud", "Efc"}), 3);
    clr().OpenView(ViewType::BALLOON, nullptr);
    ASSERT_TRUE(StepUntil([&] { return clr().mainView == nullptr; }));
    e.Step();
    EXPECT_EQ(RootsNamed({"BG", "Cloud", "Efc"}), 0);
}

}  // namespace
