/*
 * Checks which event system is current, how it gathers hits from several raycasters, and what it
 * reports about fingers over the UI. Input is queued and run one frame at a time through the
 * fixture, and handlers write to a shared log that Take hands over for comparison. The last tests
 * change the set of event systems, once from inside a handler, to pin down who goes on processing.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "uievents/UiEventsFixture.h"

using namespace Engine;
using namespace UiEventsTest;

namespace {

// An app component ticking after the event system, asking as app code does.
struct Probe : ComponentT<Probe> {
    std::vector<std::pair<bool, bool>> seen;  // over UI for fingers 0 and 1, per frame
    void Tick() override {
        EventSystem* es = EventSystem::current();
        seen.emplace_back(es->IsPointerOverGameObject(0), es->IsPointerOverGameObject(1));
    }
};

using EventSystemTest = UiFixture;

TEST_F(EventSystemTest, OverUiIsKnownInTheFrameAFingerGoesDown) {
    Element("Button", 0, 100)->AddComponent<Button>();
    auto* probe = SceneObject::Create("App")->AddComponent<Probe>();
    Frame();
    // Finger 0 lands on the button and finger 1 beside it. Finger 0 counts as over the UI from
    // this frame through the one in which it lifts, and no longer in the frame after.
    Frame({Down(50, 0), Down(500, 1)});
    Frame({Move(60, 0), Move(510, 1)});
    Frame({Up(60, 0), Up(510, 1)});
    Frame();
    using P = std::pair<bool, bool>;
    EXPECT_EQ(probe->seen,
              (std::vector<P>{
                  {false, false}, {true, false}, {true, false}, {true, false}, {false, false}}));
}

TEST_F(EventSystemTest, RaycastAllMergesBySortOrderThenEachOwnOrder) {
    SceneObject* a = Element("A", 0, 100);
    SceneObject* b = Element("B", 0, 100);  // in front of A on the same canvas
    auto* top = SceneObject::Create("Top")->AddComponent<FakeRaycaster>();
    // Order 5 brings both hits of this raycaster ahead of those from the canvas. Within it the
    // later band is in front, hence D before C.
    top->order = 5;
    SceneObject* c = SceneObject::Create("C");
    SceneObject* d = SceneObject::Create("D");
    top->bands = {{0, 100, c}, {0, 100, d}};
    auto* off = SceneObject::Create("Off")->AddComponent<FakeRaycaster>();
    off->order = 9;
    off->bands = {{0, 100, a}};
    // Despite the highest order, a disabled raycaster adds nothing, so A is listed only once.
    off->SetEnabled(false);

    std::vector<UIHit> hits = {{a, nullptr, 0}};  // stale content is replaced
    events->RaycastAll({50, 10}, hits);
    std::vector<SceneObject*> order;
    for (const UIHit& h : hits)
        order.push_back(h.gameObject);
    EXPECT_EQ(order, (std::vector<SceneObject*>{d, c, b, a}));

    // The front hit of the canvas drawn last takes the press.
    AddTappable(a);
    AddTappable(d);
    Frame({Down(50)});
    EXPECT_EQ(Take(), (EventLog{"D:Enter", "D:Down"}));
}

TEST_F(EventSystemTest, MostRecentlyEnabledIsCurrentAndOnlyItProcesses) {
    AddTappable(Element("A", 0, 100));
    EXPECT_EQ(EventSystem::current(), events);
    auto* second = SceneObject::Create("Second")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), second);
    Frame({Down(50)});
    Frame({Up(50)});
    EXPECT_EQ(Take(), (EventLog{"A:Enter", "A:Down", "A:Up", "A:Click", "A:Exit"}));  // once
    // The first system is still enabled but has no record of the finger, as it did not process
    // these frames.
    EXPECT_FALSE(events->IsPointerOverGameObject(0));
    // Disabling the current system hands the role back to the one enabled before it; with that one
    // destroyed too, there is none.
    second->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), events);
    DestroyImmediate(events->sceneObject());
    EXPECT_EQ(EventSystem::current(), nullptr);
}

TEST_F(EventSystemTest, HandlerThatDestroysTheEventSystem) {
    SceneObject* a = Element("A", 0, 100);
    auto* t = a->AddComponent<EventTrigger>();
    t->triggers.push_back({EventTriggerType::PointerClick, {[this](PointerEventData&) {
                               DestroyImmediate(events->sceneObject());
                           }}});
    t->triggers.push_back(
        {EventTriggerType::PointerExit, {[this](PointerEventData&) { log.push_back("exit"); }}});
    Frame({Down(50), Down(60, 1)});
    // Both fingers pressed A, but finger 0 is handled first and its click destroys the system. Its
    // exit still arrives, while finger 1 sends neither a click nor a second exit.
    Frame({Up(50), Up(60, 1)});
    // The gesture under way finishes; the other finger is no one's to process any more.
    EXPECT_EQ(Take(), EventLog{"exit"});
    EXPECT_EQ(EventSystem::current(), nullptr);
    Frame();
}

}  // namespace
