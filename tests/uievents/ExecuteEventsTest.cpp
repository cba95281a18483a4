/*
 * Checks how an event finds its handler and how it is dispatched once found. The lookup climbs
 * from a start object to the nearest one with an enabled handler of the asked kind, and the
 * dispatch then runs the handlers on that object in the order they were added. Most tests log tags
 * from small down handlers; one lets the first handler destroy or disable things while the
 * dispatch is still going on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/EventTrigger.h"
#include "platform/ui/ExecuteEvents.h"
#include "uievents/UiEventsFixture.h"

using namespace Engine;
using namespace UiEventsTest;

namespace {

// A down handler that notes itself, then runs whatever the test wants done in the middle.
struct Downer : ComponentT<Downer>, IPointerDownHandler {
    EventLog* log = nullptr;
    std::string tag;
    // Runs after the tag is logged, so a handler that destroys its own object has already left its
    // mark and touches no member afterwards.
    std::function<void()> then;
    void OnPointerDown(PointerEventData&) override {
        log->push_back(tag);
        if (then) then();
    }
};

class ExecuteEventsTest : public ::testing::Test {
  protected:
    Downer* AddDowner(SceneObject* o, std::string tag) {
        auto* d = o->AddComponent<Downer>();
        d->log = &log;
        d->tag = std::move(tag);
        return d;
    }
    // Returns the object that took the event, or null if there was none.
    SceneObject* Down(SceneObject* start) {
        return ExecuteEvents::ExecuteHierarchy(start, data, &IPointerDownHandler::OnPointerDown);
    }

    TestSupport::TestEngine e;
    PointerEventData data;
    EventLog log;
};

TEST_F(ExecuteEventsTest, NearestActiveAndEnabledHandlerUpwards) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* mid = SceneObject::Create("Mid", root->transform());
    SceneObject* leaf = SceneObject::Create("Leaf", mid->transform());
    AddDowner(root, "root");
    Downer* atMid = AddDowner(mid, "mid");

    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerDownHandler>(leaf), mid);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(leaf), nullptr);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerDownHandler>(nullptr), nullptr);
    // A disabled handler does not stop the climb: the lookup passes Mid and settles on Root.
    atMid->SetEnabled(false);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerDownHandler>(leaf), root);
    EXPECT_EQ(Down(leaf), root);
    EXPECT_EQ(log, EventLog{"root"});

    // Unlike ExecuteHierarchy, Execute looks at the given object alone. Leaf has no handler, so it
    // reports false and the log stays as it was.
    EXPECT_FALSE(ExecuteEvents::Execute(leaf, data, &IPointerDownHandler::OnPointerDown));
    EXPECT_EQ(Down(nullptr), nullptr);
    EXPECT_EQ(log, EventLog{"root"});
}

TEST_F(ExecuteEventsTest, EveryHandlerOfTheObjectRunsInOrder) {
    SceneObject* o = SceneObject::Create("O");
    AddDowner(o, "first");
    AddDowner(o, "second");
    EXPECT_EQ(Down(o), o);
    EXPECT_EQ(log, (EventLog{"first", "second"}));
}

TEST_F(ExecuteEventsTest, HandlersThatDestroyDuringTheDispatch) {
    struct Case {
        const char* name;
        // What the first of three handlers on one object does to the others or the object.
        std::function<void(SceneObject*, Downer* second, Downer* third)> act;
        // The tags logged by the handlers that still ran, in order.
        EventLog expected;
        bool objectSurvives;
    };
    const std::vector<Case> cases = {
        {"destroys its own object",
         [](SceneObject* o, Downer*, Downer*) { DestroyImmediate(o); },
         {"first"},
         false},
        {"destroys the next component",
         [](SceneObject*, Downer* second, Downer*) { DestroyImmediate(second); },
         {"first", "third"},
         true},
        {"destroys a later sibling",
         [](SceneObject*, Downer*, Downer* third) { DestroyImmediate(third); },
         {"first", "second"},
         true},
        {"disables the next component",
         [](SceneObject*, Downer* second, Downer*) { second->SetEnabled(false); },
         {"first", "third"},
         true},
        {"deactivates its object",
         [](SceneObject* o, Downer*, Downer*) { o->SetActive(false); },
         {"first"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        SceneObject* o = SceneObject::Create("O");
        // Turns false once the object is destroyed, so the checks below never have to follow the
        // raw pointer to find out.
        Ref<SceneObject> alive(o);
        Downer* first = AddDowner(o, "first");
        Downer* second = AddDowner(o, "second");
        Downer* third = AddDowner(o, "third");
        // Capturing the loop's locals by reference is fine because the callback runs only inside
        // the Down call below, while they are still in scope.
        first->then = [&] { c.act(o, second, third); };
        SceneObject* took = Down(o);
        EXPECT_EQ(log, c.expected);
        // A destroyed object is reported as null even though its first handler did run. A
        // deactivated one still counts as having taken the event.
        EXPECT_EQ(took, c.objectSurvives ? o : nullptr);
        EXPECT_EQ(static_cast<bool>(alive), c.objectSurvives);
        // Survivors are removed here so that no object is carried over into the next case.
        if (alive) DestroyImmediate(o);
    }
}

}  // namespace

namespace {

// The empty body is enough, as only the presence of a drag handler matters to the lookup.
struct Dragger : ComponentT<Dragger>, IDragHandler {
    void OnDrag(PointerEventData&) override {}
};

}  // namespace

// A tappable button inside a scroll area: its trigger answers clicks but lets drags reach the
// area, until it is given a drag entry of its own.
TEST_F(ExecuteEventsTest, ATriggerWithoutDragEntriesPassesDragsUpwards) {
    SceneObject* area = SceneObject::Create("Area");
    SceneObject* button = SceneObject::Create("Button", area->transform());
    area->AddComponent<Dragger>();
    auto* trigger = button->AddComponent<EventTrigger>();
    trigger->triggers.push_back({EventTriggerType::PointerClick, {[](PointerEventData&) {}}});

    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(button), button);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IDragHandler>(button), area);
    // Neither object answers this one: the trigger has no drag entry, and Dragger implements
    // IDragHandler but not IBeginDragHandler.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IBeginDragHandler>(button), nullptr);
    // One entry of the drag family is enough for the trigger to claim drags as a whole: an EndDrag
    // entry makes the button the handler for IDragHandler too, and the area no longer gets them.
    trigger->triggers.push_back({EventTriggerType::EndDrag, {[](PointerEventData&) {}}});
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IDragHandler>(button), button);
}
