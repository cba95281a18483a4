#include "platform/input/TouchTracker.h"

#include <algorithm>

namespace Engine {

TouchTracker::TouchTracker() {
    fingers_.reserve(16);
}

bool TouchTracker::IsGone(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}

void TouchTracker::BeginFrame() {
    std::erase_if(fingers_, [](const Finger& f) { return IsGone(f.touch.phase); });
    for (Finger& f : fingers_) {
        f.touch.phase = TouchPhase::Stationary;
        f.frameStart = f.touch.position;
        f.blocked = false;
    }
}

TouchTracker::Finger* TouchTracker::Find(int fingerId) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [fingerId](const Finger& f) { return f.touch.fingerId == fingerId; });
    return it == fingers_.end() ? nullptr : &*it;
}

bool TouchTracker::Apply(const InputEvent& event) {
    Finger* finger = Find(event.fingerId);
    if (event.type == InputEventType::FingerDown && !finger) return Down(event);
    // Events for a finger nobody put down (a backend that lost the down) mean nothing.
    if (!finger) return true;
    bool applied = false;
    if (!finger->blocked) {
        switch (event.type) {
            case InputEventType::FingerDown:  // a repeated down: the backend lost the up
            case InputEventType::FingerMove:
                applied = Move(*finger, event.position);
                break;
            case InputEventType::FingerUp:
                applied = Lift(*finger, event.position, TouchPhase::Ended);
                break;
            case InputEventType::FingerCancel:
                applied = Lift(*finger, event.position, TouchPhase::Cancelled);
                break;
            default:
                applied = true;
                break;
        }
    }
    finger->blocked = !applied;
    return applied;
}

bool TouchTracker::Down(const InputEvent& event) {
    Finger f;
    f.touch = {event.fingerId, TouchPhase::Began, event.position};
    f.frameStart = event.position;
    fingers_.push_back(f);
    return true;
}

bool TouchTracker::Move(Finger& finger, Vec2 position) {
    // After its up the finger is gone for this frame; a move now belongs to its next touch.
    if (IsGone(finger.touch.phase)) return false;
    finger.touch.position = position;
    if (finger.touch.phase != TouchPhase::Began) {
        bool moved = !(position == finger.frameStart);
        finger.touch.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    return true;
}

bool TouchTracker::Lift(Finger& finger, Vec2 position, TouchPhase phase) {
    // A finger that began (or already ended) in this frame must be seen that way once first.
    if (finger.touch.phase == TouchPhase::Began || IsGone(finger.touch.phase)) return false;
    finger.touch.position = position;
    finger.touch.phase = phase;
    return true;
}

}  // namespace Engine
