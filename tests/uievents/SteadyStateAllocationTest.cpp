/*
 * Checks that the event system handles a steady stream of touches and mouse moves without
 * allocating memory. A repeating script of input runs first as a warm-up and then inside an
 * allocation counter, while handlers on two elements count what they receive. That count guards
 * against passing merely because no events were sent.
 */
#include <gtest/gtest.h>

#include "support/CountingNew.h"
#include "uievents/UiEventsFixture.h"

using namespace Engine;
using namespace UiEventsTest;

namespace {

// Counts every event it takes, without allocating.
struct Counter : ComponentT<Counter>,
                 IPointerEnterHandler,
                 IPointerExitHandler,
                 IPointerDownHandler,
                 IPointerUpHandler,
                 IPointerClickHandler,
                 IBeginDragHandler,
                 IDragHandler,
                 IEndDragHandler {
    // A plain number instead of the fixture's log, whose growing strings and vector would allocate
    // by themselves.
    int events = 0;
    void OnPointerEnter(PointerEventData&) override { ++events; }
    void OnPointerExit(PointerEventData&) override { ++events; }
    void OnPointerDown(PointerEventData&) override { ++events; }
    void OnPointerUp(PointerEventData&) override { ++events; }
    void OnPointerClick(PointerEventData&) override { ++events; }
    void OnBeginDrag(PointerEventData&) override { ++events; }
    void OnDrag(PointerEventData&) override { ++events; }
    void OnEndDrag(PointerEventData&) override { ++events; }
};

// Two fingers tapping and dragging across two elements, and the mouse hovering.
void PushFrame(int frame) {
    // The script repeats every 8 frames. Finger 0 goes down at 0 and moves 30 a frame, so it
    // passes from A to B at 120 and lifts at 150. The mouse goes at half that pace and reaches B
    // only in the last frame, at 105.
    auto x = static_cast<float>(frame % 8) * 30.0f;
    switch (frame % 8) {
        case 0:
            InputFeed::FingerDown(0, {x, 10});
            InputFeed::FingerDown(1, {150, 10});
            break;
        case 1:
            InputFeed::FingerUp(1, {150, 10});
            // Finger 0 keeps moving in the frame in which finger 1 lifts.
            [[fallthrough]];
        case 2:
        case 3:
        case 4:
            InputFeed::FingerMove(0, {x, 10});
            break;
        case 5:
            InputFeed::FingerUp(0, {x, 10});
            break;
        default:
            break;
    }
    InputFeed::MouseMove({x * 0.5f, 10});
}

using SteadyStateAllocationTest = UiFixture;

TEST_F(SteadyStateAllocationTest, FramesOfTouchesAllocateNothing) {
    events->processMouse = true;
    auto* a = Element("A", 0, 100)->AddComponent<Counter>();
    auto* b = Element("B", 100, 300)->AddComponent<Counter>();
    // Forty frames are five full rounds of the script, so each kind of step has occurred before
    // counting starts.
    for (int f = 0; f < 40; ++f) {  // warm-up: vectors reach their working size
        PushFrame(f);
        e.Step();
    }
    int before = a->events + b->events;
    {
        // Lives in its own block, so that setup and warm-up stay out of the count.
        TestSupport::AllocationCounter counter;
        for (int f = 40; f < 240; ++f) {
            PushFrame(f);
            e.Step();
        }
        EXPECT_EQ(counter.count(), 0);
    }
    // That is more than one event per measured frame on average.
    EXPECT_GT(a->events + b->events - before, 200);  // the frames really did send events
}

}  // namespace
