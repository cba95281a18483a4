#pragma once

#include "platform/math/Vec2.h"

namespace Engine {

enum class InputEventType {
    FingerDown,
    FingerMove,
    FingerUp,
    FingerCancel,
    MouseMove,
    MouseDown,
    MouseUp,
    BackKey,
};

// A raw event as a backend reports it, before it is folded into a frame's state.
struct InputEvent {
    InputEventType type = InputEventType::MouseMove;
    int fingerId = -1;  // finger events only
    Vec2 position;      // pixels, origin bottom-left; unused for the back key
};

}  // namespace Engine
