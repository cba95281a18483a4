#pragma once

#include "platform/math/Vec2.h"

namespace Engine {

// Numbered explicitly so a phase stored or traced as a number keeps its meaning.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

// One finger on the screen as it stands in the current frame.
struct Touch {
    int fingerId = -1;
    TouchPhase phase = TouchPhase::Cancelled;
    Vec2 position;  // pixels, origin bottom-left
};

}  // namespace Engine
