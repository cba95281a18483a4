/*
 * Folds raw input events into one snapshot per frame, which the getters read without changing it.
 * BeginFrame clears the one-frame flags, takes the feed's queue and applies the events in order,
 * those held over from the last frame first. An event that would hide an earlier change in the
 * same frame is carried to the next. The shared state has no lock, so BeginFrame and the getters
 * belong on the same thread.
 */
#include "platform/input/Input.h"

#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "platform/input/InputFeed.h"
#include "platform/input/TouchTracker.h"

namespace Engine {
namespace {

constexpr size_t kReserve = 64;

struct MouseState {
    Vec2 position;
    bool held = false;
    bool down = false;
    bool up = false;
    bool blocked = false;  // an earlier mouse event waits for the next frame
};

// One change per frame for the mouse button and the back key too, so a click or a press that
// happens within one frame is seen over two frames instead of lost.
struct InputState {
    TouchTracker touches;
    MouseState mouse;
    bool backDown = false;
    std::vector<InputEvent> incoming;  // swapped with the feed's queue
    std::vector<InputEvent> work;      // this frame's events: carried ones first
    std::vector<InputEvent> carried;   // events that wait for the next frame

    InputState() {
        incoming.reserve(kReserve);
        work.reserve(kReserve);
        carried.reserve(kReserve);
    }
};

InputState& State() {
    static InputState state;
    return state;
}

bool ApplyMouseButton(MouseState& m, const InputEvent& e) {
    bool pressing = e.type == InputEventType::MouseDown;
    // With a press and a release in one frame, the press sets down, so the release returns false
    // here and is applied next frame, once BeginFrame has cleared down.
    if (m.down || m.up) return false;
    if (pressing == m.held) return true;  // a repeated down or up changes nothing
    m.position = e.position;
    m.held = pressing;
    m.down = pressing;
    m.up = !pressing;
    return true;
}

bool ApplyMouse(MouseState& m, const InputEvent& e) {
    // Once one mouse event waits, the later ones wait too, moves included; otherwise the pointer
    // would run ahead of the click.
    if (m.blocked) return false;
    bool applied = true;
    if (e.type == InputEventType::MouseMove)
        m.position = e.position;
    else
        applied = ApplyMouseButton(m, e);
    m.blocked = !applied;
    return applied;
}

// False means the event is kept for the next frame. Fingers, mouse and back key are judged
// separately, so a held-over click does not delay a touch.
bool ApplyEvent(InputState& s, const InputEvent& e) {
    switch (e.type) {
        case InputEventType::FingerDown:
        case InputEventType::FingerMove:
        case InputEventType::FingerUp:
        case InputEventType::FingerCancel:
            return s.touches.Apply(e);
        case InputEventType::MouseMove:
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
            return ApplyMouse(s.mouse, e);
        case InputEventType::BackKey:
            if (s.backDown) return false;
            s.backDown = true;
            return true;
    }
    return true;
}

}  // namespace

int Input::touchCount() {
    return State().touches.count();
}

const Touch& Input::GetTouch(int index) {
    // Static, so the returned reference stays valid after the call.
    static const Touch kNone{};
    const TouchTracker& touches = State().touches;
    if (index >= 0 && index < touches.count()) return touches.touch(index);
    Log::Error("Input::GetTouch: index " + std::to_string(index) + " is out of range (" +
               std::to_string(touches.count()) + " touches)");
    return kNone;
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && State().mouse.down;
}

bool Input::GetMouseButton(int button) {
    return button == 0 && State().mouse.held;
}

bool Input::GetMouseButtonUp(int button) {
    return button == 0 && State().mouse.up;
}

Vec2 Input::mousePosition() {
    return State().mouse.position;
}

bool Input::backKeyDown() {
    return State().backDown;
}

void Input::BeginFrame() {
    InputState& s = State();
    s.touches.BeginFrame();
    s.mouse.down = s.mouse.up = s.mouse.blocked = false;
    s.backDown = false;

    InputFeed::TakeEvents(s.incoming);
    s.work.clear();
    // Carried events are older, so they go first. The work list holds copies, which lets the loop
    // below refill carried while it reads.
    s.work.insert(s.work.end(), s.carried.begin(), s.carried.end());
    s.work.insert(s.work.end(), s.incoming.begin(), s.incoming.end());
    s.carried.clear();
    for (const InputEvent& e : s.work)
        if (!ApplyEvent(s, e)) s.carried.push_back(e);
}

void Input::ResetForTests() {
    InputState& s = State();
    // The feed is emptied too, or events already queued would show up at the next BeginFrame.
    InputFeed::Clear();
    s.touches.Clear();
    s.mouse = {};
    s.backDown = false;
    s.incoming.clear();
    s.work.clear();
    s.carried.clear();
}

}  // namespace Engine
