/*
 * Plays whole gestures through the event system and compares the events that elements receive,
 * frame by frame. A fixed row of elements covers the combinations of tapping, dragging and
 * nesting, and each handler logs its element's name with the event. Frame feeds the input and
 * steps once; Take returns the log and empties it, so each check sees only what came since the
 * last one. Other tests read the pointer record that the event system keeps for each finger
 * between frames.
 */
#include <gtest/gtest.h>

#include "uievents/UiEventsFixture.h"

using namespace Engine;
using namespace UiEventsTest;

namespace {

using Frames = std::vector<std::vector<InputEvent>>;

// A:  tappable on [0, 100), with K, a child without handlers, in front of it on [20, 40)
// B:  tappable on [100, 200)
// D:  tappable and draggable on [300, 400)
// S:  draggable on [500, 700) (a scroll area), with T, tappable, in front of it on [500, 600)
// Nothing from 1000 on.
class GestureTest : public UiFixture {
  protected:
    // K and T are created as children of A and S, which puts them in front of their parents in the
    // hit order and lets events they do not handle climb to those parents.
    GestureTest() {
        SceneObject* a = Element("A", 0, 100);
        AddTappable(a);
        Element("K", 20, 40, a);
        AddTappable(Element("B", 100, 200));
        SceneObject* d = Element("D", 300, 400);
        AddTappable(d);
        AddDraggable(d);
        SceneObject* s = Element("S", 500, 700);
        AddDraggable(s);
        AddTappable(Element("T", 500, 600, s));
    }
};

TEST_F(GestureTest, EventsFrameByFrame) {
    // The two lists run in parallel: the events pushed in a frame, and the log expected from that
    // same frame.
    struct Case {
        const char* name;
        Frames frames;
        std::vector<EventLog> expected;  // one per frame
    };
    const EventLog downOnA = {"A:Enter", "A:Down"};
    const EventLog downOnD = {"D:Enter", "D:Init", "D:Down"};
    // One press can have two targets: T takes the down, while the potential drag goes up to S, the
    // nearest ancestor that handles drags. The init comes before the down.
    const EventLog downOnT = {"T:Enter", "S:Init", "T:Down"};
    // The drag cases turn on the distance from the press. From 310, a move to 319 is 9 away and
    // remains a click, while 320 is 10 away and starts a drag. If the drag target is not the
    // pressed element, as with S and T, the pressed one gets its Up as soon as the drag begins. If
    // it is the same element, as with D, the Up waits until the finger lifts. A drag frame without
    // movement sends nothing.
    const std::vector<Case> cases = {
        {"tap is a click", {{Down(50)}, {Up(50)}}, {downOnA, {"A:Up", "A:Click", "A:Exit"}}},
        {"holding still sends nothing",
         {{Down(50)}, {}, {}, {Up(50)}},
         {downOnA, {}, {}, {"A:Up", "A:Click", "A:Exit"}}},
        {"slide to another element: up to the first, no click",
         {{Down(50)}, {Move(150)}, {Up(150)}},
         {downOnA, {"A:Exit", "B:Enter"}, {"A:Up", "B:Exit"}}},
        {"slide off and back is still a click",
         {{Down(50)}, {Move(1500)}, {Move(60)}, {Up(60)}},
         {downOnA, {"A:Exit"}, {"A:Enter"}, {"A:Up", "A:Click", "A:Exit"}}},
        {"cancel is no click", {{Down(50)}, {Cancel(50)}}, {downOnA, {"A:Up", "A:Exit"}}},
        {"a child without handlers passes events to its parent",
         {{Down(30)}, {Up(30)}},
         {downOnA, {"A:Up", "A:Click", "A:Exit"}}},
        {"moving between a child and its parent is no exit",
         {{Down(30)}, {Move(60)}, {Up(60)}},
         {downOnA, {}, {"A:Up", "A:Click", "A:Exit"}}},
        {"below the drag threshold is a click",
         {{Down(310)}, {Move(319)}, {Up(319)}},
         {downOnD, {}, {"D:Up", "D:Click", "D:Exit"}}},
        {"a drag is no click, even on an element that clicks",
         {{Down(310)}, {Move(320)}, {Move(330)}, {}, {Move(340)}, {Up(340)}},
         {downOnD,
          {"D:BeginDrag", "D:Drag"},
          {"D:Drag"},
          {},
          {"D:Drag"},
          {"D:Up", "D:EndDrag", "D:Exit"}}},
        {"dragging a scroll area takes the press from the element on it",
         {{Down(550)}, {Move(580)}, {Up(580)}},
         {downOnT, {"S:BeginDrag", "T:Up", "S:Drag"}, {"S:EndDrag", "T:Exit"}}},
        {"a tap on an element in a scroll area is a click",
         {{Down(550)}, {Up(550)}},
         {downOnT, {"T:Up", "T:Click", "T:Exit"}}},
        {"a drag that ends elsewhere still ends",
         {{Down(310)}, {Move(1500)}, {Up(1500)}},
         {downOnD, {"D:Exit", "D:BeginDrag", "D:Drag"}, {"D:Up", "D:EndDrag"}}},
        {"nothing under the finger", {{Down(1500)}, {Move(1600)}, {Up(1600)}}, {{}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the indexing of the expected logs below.
        ASSERT_EQ(c.frames.size(), c.expected.size());
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            Frame(c.frames[f]);
            EXPECT_EQ(Take(), c.expected[f]) << "frame " << f;
        }
        // The record outlives the lift by one frame. Running this frame also means that the next
        // case starts without a pointer.
        Frame();  // the lifted finger's slot frees
        EXPECT_EQ(events->GetPointer(0), nullptr);
    }
}

TEST_F(GestureTest, PointerRecordFollowsTheGesture) {
    Frame({Down(50)});
    const PointerEventData* p = events->GetPointer(0);
    ASSERT_NE(p, nullptr);
    SceneObject* a = canvas->FindChild("A");
    EXPECT_EQ(p->pointerPress, a);
    EXPECT_EQ(p->rawPointerPress, a);
    EXPECT_EQ(p->pointerEnter, a);
    EXPECT_EQ(p->pointerCurrentRaycast.gameObject, a);
    // Neither A nor its parents handle drags, so there is no drag target.
    EXPECT_TRUE(p->pointerDrag == nullptr);
    EXPECT_TRUE(p->eligibleForClick);

    Frame({Move(30)});  // onto the child: the raw hit changes, the press stays
    p = events->GetPointer(0);
    EXPECT_EQ(p->pointerCurrentRaycast.gameObject, canvas->FindChild("A/K"));
    EXPECT_EQ(p->pointerPress, a);
    // The delta is the step since the last frame, 30 - 50 = -20, while the press position stays
    // where the finger went down.
    EXPECT_EQ(p->delta.x, -20.0f);
    EXPECT_EQ(p->pressPosition.x, 50.0f);

    Frame({Up(30)});  // still readable in the frame it lifts, with the press let go
    p = events->GetPointer(0);
    ASSERT_NE(p, nullptr);
    // The record itself remains, but its press and enter targets are cleared once their events
    // have been sent.
    EXPECT_TRUE(p->pointerPress == nullptr);
    EXPECT_TRUE(p->pointerEnter == nullptr);
}

TEST_F(GestureTest, DragThresholdIsASetting) {
    // The move from 310 to 350 covers 40, which would be a drag by default but stays below 50 and
    // so ends in a click.
    events->pixelDragThreshold = 50;
    Frame({Down(310)});
    Frame({Move(350)});
    Frame({Up(350)});
    EXPECT_EQ(Take(), (EventLog{"D:Enter", "D:Init", "D:Down", "D:Up", "D:Click", "D:Exit"}));
}

TEST_F(GestureTest, DestroyedTargetsMidGestureAreDropped) {
    Frame({Down(310)});
    Frame({Move(330)});
    // Drops the events up to the start of the drag, so the check after the lift covers only what
    // follows the destruction.
    Take();
    DestroyImmediate(canvas->FindChild("D"));
    Frame({Move(340)});
    const PointerEventData* p = events->GetPointer(0);
    ASSERT_NE(p, nullptr);
    // The record's references to the destroyed element read as null. The drag has lost its target,
    // and the move and lift that follow send nothing.
    EXPECT_TRUE(p->pointerDrag == nullptr);
    EXPECT_TRUE(p->pointerEnter == nullptr);
    EXPECT_FALSE(events->IsPointerOverGameObject(0));
    Frame({Up(340)});
    EXPECT_EQ(Take(), EventLog{});

    // The next gesture works as usual.
    Frame({Down(50)});
    Frame({Up(50)});
    EXPECT_EQ(Take(), (EventLog{"A:Enter", "A:Down", "A:Up", "A:Click", "A:Exit"}));
}

TEST_F(GestureTest, FingerThatVanishesWithoutEndingIsCancelled) {
    Frame({Down(50)});
    Take();
    Input::ResetForTests();  // the touch list drops the finger without an Ended phase
    Frame();
    // The same ending as a cancel: the press is released and left, without a click.
    EXPECT_EQ(Take(), (EventLog{"A:Up", "A:Exit"}));
}

TEST_F(GestureTest, EachFingerIsItsOwnPointer) {
    Frame({Down(50, 0), Down(150, 1)});
    EXPECT_EQ(Take(), (EventLog{"A:Enter", "A:Down", "B:Enter", "B:Down"}));
    Frame({Up(50, 0)});
    EXPECT_EQ(Take(), (EventLog{"A:Up", "A:Click", "A:Exit"}));
    Frame({Move(60, 1)});  // finger 1 left B for A
    EXPECT_EQ(Take(), (EventLog{"B:Exit", "A:Enter"}));
    Frame({Up(60, 1)});
    // Finger 1 lifts over A but had pressed B, so B gets the up, A only the exit, and nobody a
    // click.
    EXPECT_EQ(Take(), (EventLog{"B:Up", "A:Exit"}));
}

TEST_F(GestureTest, QuickSecondTapCountsAsARepeat) {
    Frame({Down(50)});
    // The count is already set when the finger goes down, before it is known whether the tap will
    // become a click.
    EXPECT_EQ(events->GetPointer(0)->clickCount, 1);
    Frame({Up(50)});
    Frame({Down(50)});
    EXPECT_EQ(events->GetPointer(0)->clickCount, 2);
    Frame({Up(50)});
    e.Step(30);  // half a second later it starts over
    Frame({Down(50)});
    EXPECT_EQ(events->GetPointer(0)->clickCount, 1);
    Frame({Up(50)});
    // This press follows the last tap at once, so it is the change of element, not the time, that
    // resets the count.
    Frame({Down(150)});  // another element starts over too
    EXPECT_EQ(events->GetPointer(0)->clickCount, 1);
}

TEST_F(GestureTest, MouseIsPointerMinusOneOnlyWhenAsked) {
    Frame({MouseMove(50)});
    Frame({MouseDown(50)});
    Frame({MouseUp(50)});
    // By default the mouse is ignored altogether: no events, and no record under its id.
    EXPECT_EQ(Take(), EventLog{});
    EXPECT_EQ(events->GetPointer(EventSystem::kMousePointerId), nullptr);
    EXPECT_FALSE(events->IsPointerOverGameObject(-1));

    events->processMouse = true;
    Frame({MouseMove(50)});
    // The mouse enters elements without a button held, and its record is separate from that of
    // finger 0.
    EXPECT_EQ(Take(), EventLog{"A:Enter"});
    EXPECT_TRUE(events->IsPointerOverGameObject(-1));
    EXPECT_FALSE(events->IsPointerOverGameObject(0));
    Frame({MouseMove(150)});
    EXPECT_EQ(Take(), (EventLog{"A:Exit", "B:Enter"}));
    Frame({MouseDown(150)});
    Frame({MouseUp(150)});  // the mouse keeps hovering after the click
    // Unlike a lifted finger, a released mouse button brings no exit; that comes only once the
    // mouse moves off B.
    EXPECT_EQ(Take(), (EventLog{"B:Down", "B:Up", "B:Click"}));
    Frame({MouseMove(1500)});
    EXPECT_EQ(Take(), EventLog{"B:Exit"});
    EXPECT_FALSE(events->IsPointerOverGameObject(-1));

    Frame({MouseMove(50)});
    Frame({MouseDown(50)});
    Take();
    events->processMouse = false;  // turned off mid-press: it lets go, without a click
    Frame({MouseUp(50)});
    // The button was released over the pressed element, which would have been a click had the
    // mouse still been processed.
    EXPECT_EQ(Take(), (EventLog{"A:Up", "A:Exit"}));
}

}  // namespace
