#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewsFixture.h"
#include "platform/input/Input.h"
#include "views/TouchInput.h"

namespace {

using Game::Main::View::TouchInput;
using Game::Main::View::TouchRecord;

// The shared poll on a bare handler that writes down every call it gets.
struct Probe : TouchInput<Probe, TouchRecord> {
    std::vector<std::string> calls;
    void Note(const char* what, const Engine::Touch& t) {
        if (TouchRecord* r = RecordOf(t))
            calls.push_back(std::string(what) + std::to_string(r->index));
        else
            calls.push_back(std::string(what) + "-ignored");
    }
    void TouchDown(const Engine::Touch& t) { Note("down", t); }
    void TouchMove(const Engine::Touch& t) { Note("move", t); }
    void TouchUp(const Engine::Touch& t) { Note("up", t); }
    void BeforeTouchPoll() override { calls.push_back("before"); }
    void AfterTouchPoll() override { calls.push_back("after"); }
    using TouchInput::RecordOf;
};

class TouchPoll : public ViewsFixture {
  protected:
    void SetUp() override {
        startScreens = false;
        ViewsFixture::SetUp();
        e.Step();
        probe.canTouch = true;
    }
    void TearDown() override {
        BasicScript::ClientConfig::PLATFORM = BasicScript::PlatformType::PC;
        ViewsFixture::TearDown();
    }
    // One engine frame, then the probe's poll, as a view's tick would run it.
    std::vector<std::string> Frame() {
        e.Step();
        probe.calls.clear();
        probe.UpdateTouch();
        return probe.calls;
    }
    Probe probe;
};

using Calls = std::vector<std::string>;

TEST_F(TouchPoll, FingersAreSortedIntoDownMoveAndUpWithTheHooksAround) {
    Engine::InputFeed::FingerDown(3, {500, 500});
    EXPECT_EQ(Frame(), (Calls{"before", "down3", "after"}));
    EXPECT_EQ(Frame(), (Calls{"before", "move3", "after"})) << "a still finger moves every frame";
    Engine::InputFeed::FingerCancel(3, {500, 500});
    EXPECT_EQ(Frame(), (Calls{"before", "after"})) << "a cancelled finger gets no up";
    Engine::InputFeed::FingerDown(1, {100, 100});
    Frame();
    Engine::InputFeed::FingerUp(1, {120, 100});
    EXPECT_EQ(Frame(), (Calls{"before", "up1", "after"}));
    probe.canTouch = false;
    Engine::InputFeed::FingerDown(2, {100, 100});
    EXPECT_EQ(Frame(), (Calls{"before", "after"})) << "no input while canTouch is clear";
}

TEST_F(TouchPoll, TwelveFingersAreAPalmAndTheFrameIsIgnored) {
    for (int id = 0; id < 12; ++id)
        Engine::InputFeed::FingerDown(id, {100.0f + 50.0f * static_cast<float>(id), 300});
    EXPECT_EQ(Frame(), (Calls{"before", "after"}));
    Engine::InputFeed::FingerUp(11, {650, 300});
    EXPECT_EQ(Frame(), (Calls{"before", "after"})) << "the lifting finger still counts";
    Calls eleven = Frame();
    EXPECT_EQ(eleven.size(), 2u + 11u) << "eleven fingers are played again";
}

TEST_F(TouchPoll, AFingerIdPastTheLimitHasNoRecord) {
    for (auto [id, served] :
         {std::pair{0, true}, {11, true}, {12, false}, {40, false}, {-1, false}}) {
        Engine::Touch t{id, Engine::TouchPhase::Began, {10, 10}};
        EXPECT_EQ(probe.RecordOf(t) != nullptr, served) << id;
    }
    Engine::Touch t{7, Engine::TouchPhase::Began, {960, 540}};
    Game::Main::View::TouchRecord* r = probe.RecordOf(t);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->index, 7);
    EXPECT_NEAR(r->touchPoint.x, 0.0f, 1e-3f) << "the screen centre is the world origin";
    EXPECT_NEAR(r->touchPoint.y, 0.0f, 1e-3f);
}

TEST_F(TouchPoll, TheEditorPlaysTheMouseAsFingerZero) {
    BasicScript::ClientConfig::PLATFORM = BasicScript::PlatformType::Editor;
    Engine::InputFeed::FingerDown(4, {500, 500});  // a real finger is not read in the editor
    Engine::InputFeed::MouseDown({300, 300});
    EXPECT_EQ(Frame(), (Calls{"before", "down0", "after"}));
    EXPECT_EQ(Frame(), (Calls{"before", "move0", "after"}));
    EXPECT_EQ(Frame(), (Calls{"before", "move0", "after"}));
    Engine::InputFeed::MouseUp({300, 300});
    EXPECT_EQ(Frame(), (Calls{"before", "up0", "after"}));
    EXPECT_EQ(Frame(), (Calls{"before", "after"}));
}

}  // namespace
