/*
 * Checks the two ready-made handlers, EventTrigger with its lists of callbacks per event type and
 * Button with its click callbacks and pressed state. Each test puts one or both on a single
 * element and taps or drags it through the event system. Callbacks write to the fixture's log or
 * raise a counter. Several of them destroy the element or empty the list they are called from,
 * which fixes how much of a dispatch still runs after that.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "uievents/UiEventsFixture.h"

using namespace Engine;
using namespace UiEventsTest;

namespace {

// E is an element on [0, 100); nothing else is on screen.
class TriggerAndButtonTest : public UiFixture {
  protected:
    TriggerAndButtonTest() { element = Element("E", 0, 100); }

    // The text is captured by value because the callback is stored and runs long after this call
    // has returned.
    EventTrigger::Callback Note(std::string what) {
        return [this, what](PointerEventData&) { log.push_back(what); };
    }
    void Tap() {
        Frame({Down(50)});
        Frame({Up(50)});
    }

    SceneObject* element = nullptr;
};

TEST_F(TriggerAndButtonTest, TriggerRunsEveryEntryOfTheEventInOrder) {
    auto* t = element->AddComponent<EventTrigger>();
    // Entries are deliberately out of gesture order. The gesture decides when each type fires, and
    // the list order matters only among entries of the same type, here clicks 1, 2 and 3.
    t->triggers.push_back({EventTriggerType::PointerClick, {Note("click 1"), Note("click 2")}});
    t->triggers.push_back({EventTriggerType::PointerDown, {Note("down")}});
    t->triggers.push_back({EventTriggerType::PointerUp, {Note("up")}});
    t->triggers.push_back({EventTriggerType::PointerClick, {Note("click 3")}});
    t->triggers.push_back({EventTriggerType::PointerEnter, {Note("enter")}});
    t->triggers.push_back({EventTriggerType::PointerExit, {Note("exit")}});
    Tap();
    EXPECT_EQ(Take(), (EventLog{"enter", "down", "up", "click 1", "click 2", "click 3", "exit"}));
}

TEST_F(TriggerAndButtonTest, TriggerTakesDragEvents) {
    auto* t = element->AddComponent<EventTrigger>();
    for (auto type :
         {EventTriggerType::InitializePotentialDrag, EventTriggerType::BeginDrag,
          EventTriggerType::Drag, EventTriggerType::EndDrag, EventTriggerType::PointerClick})
        t->triggers.push_back({type, {Note(std::to_string(static_cast<int>(type)))}});
    // The move covers 30, enough to start a drag, so the click entry never runs and its number is
    // absent from the log.
    Frame({Down(10)});
    Frame({Move(40)});
    Frame({Up(40)});
    EXPECT_EQ(Take(), (EventLog{"6", "7", "5", "8"}));  // init, begin, drag, end; no click
}

TEST_F(TriggerAndButtonTest, TriggerCallbackThatDestroysItsElement) {
    auto* t = element->AddComponent<EventTrigger>();
    t->triggers.push_back({EventTriggerType::PointerClick,
                           {Note("first"),
                            [this](PointerEventData&) {
                                // Logged before the destruction. The callback uses only the
                                // fixture, which outlives the element.
                                log.push_back("destroys");
                                DestroyImmediate(element);
                            },
                            Note("same entry, after")}});
    t->triggers.push_back({EventTriggerType::PointerClick, {Note("next entry")}});
    AddTappable(element);  // a later handler on the same object
    Tap();
    // Destroying the element ends everything still due on it: the rest of the entry, the next
    // entry, the click of the later handler and the exit.
    EXPECT_EQ(Take(), (EventLog{"E:Enter", "E:Down", "E:Up", "first", "destroys"}));
    // The tap was on the UI, but the record holds no pointer to the dead element.
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
    ASSERT_NE(events->GetPointer(0), nullptr);
    EXPECT_EQ(events->GetPointer(0)->pointerCurrentRaycast.gameObject, nullptr);
}

TEST_F(TriggerAndButtonTest, TriggerCallbackThatClearsTheTriggers) {
    auto* t = element->AddComponent<EventTrigger>();
    t->triggers.push_back({EventTriggerType::PointerDown,
                           {[t, this](PointerEventData&) {
                                log.push_back("clears");
                                // This empties the very list that holds the running callback. The
                                // dispatch has to keep what it is running alive by other means,
                                // since the second callback of this entry is still expected to
                                // run.
                                t->triggers.clear();
                            },
                            Note("rest of this down")}});
    t->triggers.push_back({EventTriggerType::PointerUp, {Note("up")}});
    Tap();
    // The down that was under way finishes; later events find nothing to run.
    EXPECT_EQ(Take(), (EventLog{"clears", "rest of this down"}));
}

TEST_F(TriggerAndButtonTest, ButtonClicksAndShowsItsPress) {
    auto* b = element->AddComponent<Button>();
    int clicks = 0;
    b->onClick.push_back([&] { ++clicks; });
    Frame({Down(50)});
    EXPECT_TRUE(b->pressed());
    Frame({Up(50)});
    // The press ends with the lift, the same step that sends the click.
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(clicks, 1);

    Frame({Down(50)});
    Frame({Move(500)});  // slid off: no click, and the press ends with the finger
    Frame({Up(500)});
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(clicks, 1);

    // A button that is not interactable still lies under the finger but runs no callbacks, so the
    // count stays at 1.
    b->interactable = false;
    Tap();
    EXPECT_EQ(clicks, 1);
}

TEST_F(TriggerAndButtonTest, DisabledWhilePressedLetsGo) {
    auto* b = element->AddComponent<Button>();
    Frame({Down(50)});
    // A disabled component is passed over by the dispatch, so the button cannot count on receiving
    // the up event to clear its press.
    b->SetEnabled(false);
    Frame({Up(50)});
    EXPECT_FALSE(b->pressed());
}

TEST_F(TriggerAndButtonTest, ButtonCallbackThatDestroysItsElement) {
    auto* b = element->AddComponent<Button>();
    b->onClick.push_back([this] {
        log.push_back("destroys");
        DestroyImmediate(element);
    });
    b->onClick.push_back([this] { log.push_back("after"); });
    AddTappable(element);
    Tap();
    // Neither the button's second callback nor the tappable's click follows the destruction, and
    // there is no exit either.
    EXPECT_EQ(Take(), (EventLog{"E:Enter", "E:Down", "E:Up", "destroys"}));
}

TEST_F(TriggerAndButtonTest, CopiesKeepCallbacksButNotThePress) {
    auto* b = element->AddComponent<Button>();
    int clicks = 0;
    // The counter is captured by reference, so the original and its copy raise the same one.
    b->onClick.push_back([&] { ++clicks; });
    auto* t = element->AddComponent<EventTrigger>();
    t->triggers.push_back({EventTriggerType::PointerClick, {Note("click")}});
    Frame({Down(50)});
    ASSERT_TRUE(b->pressed());

    // Copied in the middle of a press: the callbacks come along, but the pressed state belongs to
    // the original's gesture and starts out false in the copy.
    SceneObject* copy = SceneObject::Instantiate(*element, canvas->transform());
    auto* cb = copy->GetComponent<Button>();
    ASSERT_NE(cb, nullptr);
    EXPECT_FALSE(cb->pressed());
    Frame({Up(50)});
    // Discards the click that the original logged, so the log checked at the end holds only the
    // copy's.
    Take();
    // Makes the copy the only thing to hit. The original's click gave 1 and the copy's makes 2,
    // which shows that the copy runs its own callbacks.
    raycaster->bands = {{0, 100, copy}};
    Tap();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Take(), EventLog{"click"});
}

}  // namespace
