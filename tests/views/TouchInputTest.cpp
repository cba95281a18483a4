/*
 * Checks how the touch poll turns the engine's fingers, or the editor's mouse, into down, move and
 * up calls, and how a capture ties an actor to one finger. Two probes take the place of views and
 * log what reaches them. Tests feed raw input, then call Frame(), which steps the engine, polls
 * the probe and returns the calls of that one frame to compare. Input must be fed before Frame(),
 * and a held finger carries over from frame to frame until it is lifted or cancelled.
 */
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
        // Fingers without a record are logged too, as "down-ignored" for example, so a call for
        // such a finger shows up in the comparison.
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

// A probe that writes down its calls, polled by hand with input switched on.
template <class P>
class PollOf : public ViewsFixture {
  protected:
    void SetUp() override {
        // The ViewsFixture constructor turns this on, so it has to be cleared before the base
        // SetUp runs.
        startScreens = false;
        ViewsFixture::SetUp();
        e.Step();
        probe.canTouch = true;
    }
    void TearDown() override {
        // PLATFORM is static and outlives the test, so the editor setting would otherwise leak
        // into the next one.
        BasicScript::ClientConfig::PLATFORM = BasicScript::PlatformType::PC;
        ViewsFixture::TearDown();
    }
    // One engine frame, then the probe's poll, as a view's tick would run it.
    std::vector<std::string> Frame() {
        e.Step();
        // Cleared after the step and before the poll, so the result holds this poll's calls alone.
        probe.calls.clear();
        probe.UpdateTouch();
        return probe.calls;
    }
    P probe;
};

// TEST_F builds class names from the fixture's name, so the template instance needs a plain one.
class TouchPoll : public PollOf<Probe> {};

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
    // The hooks still run with input off, which lets a view finish its per-frame bookkeeping.
    probe.canTouch = false;
    Engine::InputFeed::FingerDown(2, {100, 100});
    EXPECT_EQ(Frame(), (Calls{"before", "after"})) << "no input while canTouch is clear";
}

TEST_F(TouchPoll, TwelveFingersAreAPalmAndTheFrameIsIgnored) {
    // Ids 0 to 11 land at x = 100 to 650, so all twelve have a record and the count alone silences
    // the frame.
    for (int id = 0; id < 12; ++id)
        Engine::InputFeed::FingerDown(id, {100.0f + 50.0f * static_cast<float>(id), 300});
    EXPECT_EQ(Frame(), (Calls{"before", "after"}));
    // In the frame it lifts, finger 11 still makes twelve touches, so its up is never delivered.
    // The next frame has eleven moves plus the two hooks, 13 calls.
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
    // This touch is built by hand and never fed, so RecordOf is tested without a poll.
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

namespace {

using Game::Main::View::FingerCapture;

// The shape of a view whose one actor follows one finger: what the actor did each frame.
struct CaptureProbe : TouchInput<CaptureProbe, TouchRecord> {
    FingerCapture capture;
    std::vector<std::string> calls;
    void TouchDown(const Engine::Touch& t) {
        // RecordOf comes first, so a finger without a record can't take the capture. A successful
        // Capture also counts as seen in this pass, or AfterTouchPoll would release it in the same
        // frame.
        if (RecordOf(t) && capture.Capture(t.fingerId))
            calls.push_back("take" + std::to_string(t.fingerId));
    }
    void TouchMove(const Engine::Touch& t) {
        if (RecordOf(t) && capture.See(t.fingerId))
            calls.push_back("drag" + std::to_string(t.fingerId));
    }
    // Left empty because release doesn't depend on an up call: a cancel, a palm or switched-off
    // input delivers none. A lifted finger gets an up instead of a move, so See isn't called and
    // the capture ends the same way.
    void TouchUp(const Engine::Touch&) {}
    void BeforeTouchPoll() override { capture.BeginPass(); }
    void AfterTouchPoll() override {
        // Must run after the moves, since they are what marks the held finger as seen.
        if (capture.ReleaseUnseen()) calls.push_back("release");
    }
};

class CapturePoll : public PollOf<CaptureProbe> {};

TEST_F(CapturePoll, TheCapturedFingerDrivesTheActorUntilAFrameWithoutIt) {
    using Feed = Engine::InputFeed;
    struct Case {
        const char* name;
        // What happens to finger 2, held and captured, in the frame that must end the capture.
        void (*end)(CaptureProbe&);
    };
    const Case cases[] = {
        {"lifted",
         [](CaptureProbe&) {
             Feed::FingerUp(2, {400, 400});
         }},
        {"cancelled",
         [](CaptureProbe&) {
             Feed::FingerCancel(2, {400, 400});
         }},
        {"a palm of twelve",
         [](CaptureProbe&) {
             // Ids 3 to 13 are eleven fingers, with 5 already down, and finger 2 makes twelve. Ids
             // 12 and 13 have no record but still count towards the palm.
             for (int id = 3; id < 14; ++id)
                 Feed::FingerDown(id, {50.0f * static_cast<float>(id), 200});
         }},
        {"input switched off", [](CaptureProbe& p) { p.canTouch = false; }},
    };
    // The cases share one probe and one input feed, so each must leave no finger down and no
    // capture held.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feed::FingerDown(2, {400, 400});
        EXPECT_EQ(Frame(), (Calls{"take2"}));
        Feed::FingerDown(5, {600, 400});
        EXPECT_EQ(Frame(), (Calls{"drag2"})) << "a second finger takes nothing";
        c.end(probe);
        EXPECT_EQ(Frame(), (Calls{"release"}));
        EXPECT_FALSE(probe.capture.Held());
        // Every finger off the glass before the next case.
        probe.canTouch = true;
        // Covers each id a case may have put down, finger 2 and the palm's included.
        for (int id = 0; id < 14; ++id)
            Feed::FingerUp(id, {0, 0});
        Frame();
        Frame();
        EXPECT_EQ(Frame(), Calls{}) << "no finger, no action";
    }
}

TEST(FingerCapture, TakesAFreeActorAndTheSameFingerOnlyWhereAllowed) {
    FingerCapture c;
    EXPECT_FALSE(c.See(0)) << "nothing is captured yet";
    EXPECT_FALSE(c.ReleaseUnseen());
    ASSERT_TRUE(c.Capture(4));
    EXPECT_FALSE(c.Capture(7)) << "held by another finger";
    EXPECT_FALSE(c.Capture(4)) << "the same finger again, where a view does not allow it";
    // The flag lets the holder capture again but doesn't let another finger take over, as the next
    // check shows.
    EXPECT_TRUE(c.Capture(4, true)) << "and where it does (the gun restarts its stream)";
    EXPECT_FALSE(c.Capture(7, true));
    c.BeginPass();
    // Another finger's move neither succeeds nor marks the pass as seen.
    EXPECT_FALSE(c.See(7));
    EXPECT_FALSE(c.Seen());
    EXPECT_TRUE(c.See(4));
    EXPECT_FALSE(c.ReleaseUnseen()) << "seen in this pass";
    c.BeginPass();
    // Finger 4 was not seen since BeginPass, so it is let go, the id returns to kNone and a
    // different finger can capture.
    EXPECT_TRUE(c.ReleaseUnseen());
    EXPECT_EQ(c.fingerId(), FingerCapture::kNone);
    EXPECT_TRUE(c.Capture(7));
}

}  // namespace
