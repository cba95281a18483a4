/*
 * Pushes finger, mouse and back key events into InputFeed and checks what Input reports after each
 * BeginFrame. Events wait in the feed until BeginFrame takes them. When one frame gets a press and
 * a lift of the same finger or button, or several back key presses, the later ones are held for
 * the following frames, so none is lost. The state is static, so the fixture resets it before and
 * after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/TouchText.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "support/TestEngine.h"

using namespace Engine;
using InputTestSupport::Frame;

namespace {

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override { Input::ResetForTests(); }
    void TearDown() override { Input::ResetForTests(); }
};

// What the backend pushes before one BeginFrame.
using Batch = std::vector<InputEvent>;

// These four build events for the batches below, so that a whole frame of input fits on one line
// of the table.
InputEvent Down(int id, float x, float y) {
    return {InputEventType::FingerDown, id, {x, y}};
}
InputEvent Move(int id, float x, float y) {
    return {InputEventType::FingerMove, id, {x, y}};
}
InputEvent Up(int id, float x, float y) {
    return {InputEventType::FingerUp, id, {x, y}};
}
InputEvent Cancel(int id, float x, float y) {
    return {InputEventType::FingerCancel, id, {x, y}};
}

}  // namespace

// Each case plays its batches one per frame. A finger goes through at most one down or lift in a
// frame: the double tap needs four frames to play out, Began, Ended, Began, Ended. Moves do not
// take a frame of their own. They merge into the phase at hand, so down at (8,8) and move to (9,9)
// give one Began at (9,9).
TEST_F(InputTest, OneFingerPhasesFrameByFrame) {
    struct Case {
        const char* name;
        std::vector<Batch> batches;  // one per frame; missing ones are empty
        std::vector<std::string> frames;
    };
    const std::vector<Case> cases = {
        {"down, hold, move, up",
         {{Down(0, 10, 20)}, {}, {Move(0, 15, 20)}, {}, {Up(0, 15, 25)}},
         {"0 Began (10,20)", "0 Stationary (10,20)", "0 Moved (15,20)", "0 Stationary (15,20)",
          "0 Ended (15,25)", ""}},
        {"tap within one frame",
         {{Down(0, 1, 2), Up(0, 3, 4)}},
         {"0 Began (1,2)", "0 Ended (3,4)", ""}},
        {"double tap within one frame",
         {{Down(0, 1, 1), Up(0, 1, 1), Down(0, 2, 2), Up(0, 2, 2)}},
         {"0 Began (1,1)", "0 Ended (1,1)", "0 Began (2,2)", "0 Ended (2,2)", ""}},
        {"moves in the first frame keep it Began at the latest point",
         {{Down(0, 1, 1), Move(0, 5, 5), Move(0, 6, 7)}, {}},
         {"0 Began (6,7)", "0 Stationary (6,7)"}},
        {"moved away and back within a frame is Stationary",
         {{Down(0, 1, 1)}, {Move(0, 9, 9), Move(0, 1, 1)}},
         {"0 Began (1,1)", "0 Stationary (1,1)"}},
        {"cancel right after down",
         {{Down(0, 1, 1), Cancel(0, 2, 2)}},
         {"0 Began (1,1)", "0 Cancelled (2,2)", ""}},
        {"lifted and put down again within a frame",
         {{Down(0, 1, 1)}, {Up(0, 1, 1), Down(0, 8, 8), Move(0, 9, 9)}},
         {"0 Began (1,1)", "0 Ended (1,1)", "0 Began (9,9)", "0 Stationary (9,9)"}},
        {"a repeated down while held is a move",
         {{Down(0, 1, 1)}, {Down(0, 4, 4)}},
         {"0 Began (1,1)", "0 Moved (4,4)"}},
        {"moves and lifts of a finger never put down mean nothing",
         {{Move(3, 1, 1), Up(3, 1, 1), Cancel(4, 1, 1)}},
         {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so a finger left down by the last case would show up in
        // this one.
        Input::ResetForTests();
        // Runs over the expected frames, which may outnumber the batches. The extra frames push
        // nothing and show held-back events coming out, or a finished touch going away.
        for (size_t f = 0; f < c.frames.size(); ++f) {
            if (f < c.batches.size())
                for (const InputEvent& e : c.batches[f])
                    InputFeed::Push(e);
            Input::BeginFrame();
            EXPECT_EQ(Frame(), c.frames[f]) << "frame " << f;
        }
    }
}

TEST_F(InputTest, FingersKeepTheOrderTheyWentDownIn) {
    InputFeed::FingerDown(7, {1, 1});
    InputFeed::FingerDown(2, {2, 2});
    Input::BeginFrame();
    EXPECT_EQ(Frame(), "7 Began (1,1) | 2 Began (2,2)");

    InputFeed::FingerMove(2, {3, 3});
    // The limit of one change per frame applies to each finger separately, so a move, a lift and a
    // new down all land in this frame. The lifted finger keeps its place in the list for the frame
    // in which it ends.
    InputFeed::FingerUp(7, {1, 1});
    InputFeed::FingerDown(5, {4, 4});
    Input::BeginFrame();
    EXPECT_EQ(Frame(), "7 Ended (1,1) | 2 Moved (3,3) | 5 Began (4,4)");

    InputFeed::FingerDown(7, {6, 6});  // the first finger comes back: now the last one down
    Input::BeginFrame();
    EXPECT_EQ(Frame(), "2 Stationary (3,3) | 5 Stationary (4,4) | 7 Began (6,6)");
}

// Pushing events must not alter what Input reports until BeginFrame, so all code that runs within
// a frame sees the same touches, keys and buttons.
TEST_F(InputTest, StateStaysPutUntilTheNextFrame) {
    InputFeed::FingerDown(0, {1, 1});
    InputFeed::BackKey();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::backKeyDown());
    Input::BeginFrame();
    InputFeed::FingerMove(0, {5, 5});
    InputFeed::MouseDown({5, 5});
    EXPECT_EQ(Frame(), "0 Began (1,1)");
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::BeginFrame();
    EXPECT_EQ(Frame(), "0 Moved (5,5)");
    EXPECT_TRUE(Input::GetMouseButton(0));
}

// Down and up are each true for a single frame. Held is already true in the frame of the press and
// already false in the frame of the release.
TEST_F(InputTest, MouseButtonFlagsPerFrame) {
    struct Step {
        Batch events;
        bool down, held, up;
        Vec2 position;
    };
    const InputEvent press{InputEventType::MouseDown, -1, {10, 20}};
    const InputEvent release{InputEventType::MouseUp, -1, {30, 40}};
    const InputEvent move{InputEventType::MouseMove, -1, {50, 60}};
    const std::vector<Step> frames = {
        {{move}, false, false, false, {50, 60}},
        {{press}, true, true, false, {10, 20}},
        {{}, false, true, false, {10, 20}},
        {{move, press}, false, true, false, {50, 60}},  // a repeated down changes nothing
        {{release}, false, false, true, {30, 40}},
        {{}, false, false, false, {30, 40}},
        // A click within one frame is a down now and an up next frame; the move after it waits.
        {{press, release, move}, true, true, false, {10, 20}},
        {{}, false, false, true, {50, 60}},
        {{}, false, false, false, {50, 60}},
    };
    // The state carries over from one step to the next, so the order of the steps matters. In the
    // fourth, the button is already held, so the repeated press does not take the position back to
    // (10,20). In the eighth, the delayed release and the move are handled together, which leaves
    // the pointer at (50,60) instead of the release point (30,40).
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        for (const InputEvent& e : frames[f].events)
            InputFeed::Push(e);
        Input::BeginFrame();
        EXPECT_EQ(Input::GetMouseButtonDown(0), frames[f].down);
        EXPECT_EQ(Input::GetMouseButton(0), frames[f].held);
        EXPECT_EQ(Input::GetMouseButtonUp(0), frames[f].up);
        EXPECT_EQ(Input::mousePosition(), frames[f].position);
        // Only the left button is tracked.
        EXPECT_FALSE(Input::GetMouseButtonDown(1) || Input::GetMouseButton(1) ||
                     Input::GetMouseButtonUp(2));
    }
}

TEST_F(InputTest, BackKeyIsDownForOneFramePerPress) {
    InputFeed::BackKey();
    Input::BeginFrame();
    EXPECT_TRUE(Input::backKeyDown());
    Input::BeginFrame();
    EXPECT_FALSE(Input::backKeyDown());

    // Two quick presses between frames are two frames with the key down.
    InputFeed::BackKey();
    InputFeed::BackKey();
    std::vector<bool> seen;
    for (int i = 0; i < 3; ++i) {
        Input::BeginFrame();
        seen.push_back(Input::backKeyDown());
    }
    // The third frame shows that the queue of presses runs out and the key does not stay down.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

TEST_F(InputTest, OutOfRangeTouchIsCancelledAndLogged) {
    TestSupport::LogCapture log;
    InputFeed::FingerDown(4, {1, 1});
    Input::BeginFrame();
    // One touch exists, so 1 is the first index past the end. A bad index gives a placeholder
    // touch that no real finger can match, with id -1.
    for (int index : {-1, 1, 99}) {
        const Touch& t = Input::GetTouch(index);
        EXPECT_EQ(t.phase, TouchPhase::Cancelled) << index;
        EXPECT_EQ(t.fingerId, -1) << index;
    }
    ASSERT_EQ(log.lines.size(), 3u);
    // Each bad call logs one line, in call order, so entry 1 belongs to index 1.
    EXPECT_NE(log.lines[1].message.find("index 1 is out of range (1 touches)"), std::string::npos)
        << log.lines[1].message;
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    // A valid index adds no line.
    EXPECT_EQ(log.lines.size(), 3u);
}
