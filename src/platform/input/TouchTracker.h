#pragma once

#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/Touch.h"

namespace Engine {

// Folds raw finger events into one phase per finger per frame, as a touch screen reports them.
// A finger can show only one change per frame, so an event that would be a second change (the up
// of a tap that began in this frame) is refused and must be offered again next frame.
class TouchTracker {
  public:
    TouchTracker();

    // Drops the fingers that ended or were cancelled last frame; the rest start as stationary.
    void BeginFrame();
    // False when the event has to wait for the next frame.
    bool Apply(const InputEvent& event);
    void Clear() { fingers_.clear(); }

    int count() const { return static_cast<int>(fingers_.size()); }
    const Touch& touch(int index) const { return fingers_[static_cast<size_t>(index)].touch; }

  private:
    struct Finger {
        Touch touch;
        Vec2 frameStart;       // where the finger was when the frame began
        bool blocked = false;  // an earlier event waits, so every later one waits too
    };

    Finger* Find(int fingerId);
    bool Down(const InputEvent& event);
    bool Move(Finger& finger, Vec2 position);
    bool Lift(Finger& finger, Vec2 position, TouchPhase phase);
    static bool IsGone(TouchPhase phase);

    std::vector<Finger> fingers_;  // in the order they went down
};

}  // namespace Engine
