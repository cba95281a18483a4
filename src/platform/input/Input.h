#pragma once

#include "platform/input/Touch.h"
#include "platform/math/Vec2.h"

namespace Engine {

// What app code reads of the touch screen, the mouse and the back key. It is stable for the whole
// frame: it changes only when the frame loop calls BeginFrame.
class Input {
  public:
    static int touchCount();
    // index in [0, touchCount()), in the order the fingers went down.
    static const Touch& GetTouch(int index);

    // Only button 0, the left one, is tracked; any other reads false.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();  // pixels, origin bottom-left

    // The back key (Escape) went down in this frame.
    static bool backKeyDown();

    // Once per frame, before anything reads input: folds the events the backend queued since
    // the last frame into this frame's state.
    static void BeginFrame();
    static void ResetForTests();
};

}  // namespace Engine
