#pragma once

#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/math/Vec2.h"

namespace Engine {

// Where backends push raw events, at any time between frames and from any thread. Nothing here
// is visible to the app until Input::BeginFrame takes the queue.
class InputFeed {
  public:
    static void FingerDown(int fingerId, Vec2 position);
    static void FingerMove(int fingerId, Vec2 position);
    static void FingerUp(int fingerId, Vec2 position);
    static void FingerCancel(int fingerId, Vec2 position);
    static void MouseMove(Vec2 position);
    // The left button; the others are not tracked.
    static void MouseDown(Vec2 position);
    static void MouseUp(Vec2 position);
    static void BackKey();

    static void Push(const InputEvent& event);
    // Swaps the queue into out (cleared first), so both vectors keep their capacity.
    static void TakeEvents(std::vector<InputEvent>& out);
    static void Clear();
};

}  // namespace Engine
