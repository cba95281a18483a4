#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "support/CountingNew.h"

using namespace Engine;

namespace {

// Three fingers sliding and lifting, plus a tap within one frame, a mouse click and the back key
// every few frames: busy, but no faster than one change per frame for each of them.
void PushBusyFrame(int frame) {
    auto x = static_cast<float>(frame % 50);
    for (int id = 0; id < 3; ++id) {
        if (frame % 4 == 0) InputFeed::FingerDown(id, {x, 1});
        InputFeed::FingerMove(id, {x + 1, 2});
        if (frame % 4 == 2) InputFeed::FingerUp(id, {x + 1, 2});
    }
    if (frame % 4 != 0) return;
    InputFeed::FingerDown(9, {x, 3});
    InputFeed::FingerUp(9, {x, 3});
    InputFeed::MouseDown({x, 4});
    InputFeed::MouseUp({x, 4});
    InputFeed::BackKey();
}

}  // namespace

TEST(InputAllocation, SteadyStateFramesDoNotAllocate) {
    Input::ResetForTests();
    for (int f = 0; f < 20; ++f) {  // warm-up: vectors reach their working size
        PushBusyFrame(f);
        Input::BeginFrame();
    }
    int touchesSeen = 0;
    {
        TestSupport::AllocationCounter counter;
        for (int f = 20; f < 220; ++f) {
            PushBusyFrame(f);
            Input::BeginFrame();
            touchesSeen += Input::touchCount();
        }
        EXPECT_EQ(counter.count(), 0);
    }
    EXPECT_GT(touchesSeen, 0);
    Input::ResetForTests();
}
