#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiRaycaster.h"
#include "support/TestEngine.h"

namespace UiEventsTest {

using EventLog = std::vector<std::string>;

// Raw finger and mouse events for tables of gestures, one list per frame.
inline Engine::InputEvent Down(float x, int id = 0) {
    return {Engine::InputEventType::FingerDown, id, {x, 10}};
}
inline Engine::InputEvent Move(float x, int id = 0) {
    return {Engine::InputEventType::FingerMove, id, {x, 10}};
}
inline Engine::InputEvent Up(float x, int id = 0) {
    return {Engine::InputEventType::FingerUp, id, {x, 10}};
}
inline Engine::InputEvent Cancel(float x, int id = 0) {
    return {Engine::InputEventType::FingerCancel, id, {x, 10}};
}
inline Engine::InputEvent MouseMove(float x) {
    return {Engine::InputEventType::MouseMove, -1, {x, 10}};
}
inline Engine::InputEvent MouseDown(float x) {
    return {Engine::InputEventType::MouseDown, -1, {x, 10}};
}
inline Engine::InputEvent MouseUp(float x) {
    return {Engine::InputEventType::MouseUp, -1, {x, 10}};
}

// Stands in for a canvas: reports the objects whose horizontal band contains the point, the last
// added (drawn last) in front. Destroyed objects drop out as they would from a canvas.
struct FakeRaycaster : Engine::ComponentT<FakeRaycaster, Engine::UiRaycaster> {
    struct Band {
        float minX;
        float maxX;
        Engine::Ref<Engine::SceneObject> object;
    };
    std::vector<Band> bands;
    int order = 0;

    void Raycast(Engine::Vec2 p, std::vector<Engine::UIHit>& out) const override {
        for (int i = static_cast<int>(bands.size()) - 1; i >= 0; --i) {
            const Band& b = bands[static_cast<std::size_t>(i)];
            if (b.object && p.x >= b.minX && p.x < b.maxX)
                out.push_back({b.object.Get(), nullptr, i});
        }
    }
    int sortOrder() const override { return order; }
};

// Writes "Object:Event" for the events a tappable element takes.
struct Tappable : Engine::ComponentT<Tappable>,
                  Engine::IPointerEnterHandler,
                  Engine::IPointerExitHandler,
                  Engine::IPointerDownHandler,
                  Engine::IPointerUpHandler,
                  Engine::IPointerClickHandler {
    EventLog* log = nullptr;
    void Note(const char* what) { log->push_back(sceneObject()->name() + ":" + what); }
    void OnPointerEnter(Engine::PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(Engine::PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(Engine::PointerEventData&) override { Note("Down"); }
    void OnPointerUp(Engine::PointerEventData&) override { Note("Up"); }
    void OnPointerClick(Engine::PointerEventData&) override { Note("Click"); }
};

// The same for what can be dragged.
struct Draggable : Engine::ComponentT<Draggable>,
                   Engine::IInitializePotentialDragHandler,
                   Engine::IBeginDragHandler,
                   Engine::IDragHandler,
                   Engine::IEndDragHandler {
    EventLog* log = nullptr;
    void Note(const char* what) { log->push_back(sceneObject()->name() + ":" + what); }
    void OnInitializePotentialDrag(Engine::PointerEventData&) override { Note("Init"); }
    void OnBeginDrag(Engine::PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(Engine::PointerEventData&) override { Note("Drag"); }
    void OnEndDrag(Engine::PointerEventData&) override { Note("EndDrag"); }
};

// A real engine with the event system created first, as the app's start scene has it, and one
// fake canvas. Input is reset around each test because it is process-wide.
class UiFixture : public ::testing::Test {
  protected:
    UiFixture() {
        Engine::Input::ResetForTests();
        events = Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        canvas = Engine::SceneObject::Create("Canvas");
        raycaster = canvas->AddComponent<FakeRaycaster>();
    }
    ~UiFixture() override { Engine::Input::ResetForTests(); }

    // An object under parent (the canvas by default) that the raycaster reports on [minX, maxX).
    Engine::SceneObject* Element(const std::string& name, float minX, float maxX,
                                 Engine::SceneObject* parent = nullptr) {
        Engine::SceneObject* o =
            Engine::SceneObject::Create(name, (parent ? parent : canvas)->transform());
        raycaster->bands.push_back({minX, maxX, o});
        return o;
    }
    Tappable* AddTappable(Engine::SceneObject* o) {
        auto* t = o->AddComponent<Tappable>();
        t->log = &log;
        return t;
    }
    Draggable* AddDraggable(Engine::SceneObject* o) {
        auto* d = o->AddComponent<Draggable>();
        d->log = &log;
        return d;
    }
    EventLog Take() { return std::exchange(log, {}); }
    // Pushes the events and runs one frame.
    void Frame(const std::vector<Engine::InputEvent>& events_ = {}) {
        for (const Engine::InputEvent& ev : events_)
            Engine::InputFeed::Push(ev);
        e.Step();
    }

    TestSupport::TestEngine e;
    Engine::EventSystem* events = nullptr;
    Engine::SceneObject* canvas = nullptr;
    FakeRaycaster* raycaster = nullptr;
    EventLog log;
};

}  // namespace UiEventsTest
