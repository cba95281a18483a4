#pragma once

#include "platform/loop/FrameLoop.h"

namespace Engine {

struct WindowOptions {
    bool windowed = false;
    int width = 0;  // 0: the display's size
    int height = 0;
    // On touch platforms the mouse plays one finger (the desktop stands in for a tablet).
    bool mouseIsFinger = true;
    // SDL's offscreen, dummy and evdev video drivers show nothing and count as no display unless
    // this is set (tests open their windows on them).
    bool allowHiddenDriver = false;
    // Quits after this many frames as if the window had been closed; 0 runs until it is.
    int frameLimit = 0;
};

// The exit status for "there is no display": apart from 1 (any other failure), so a script can
// fall back to a headless run for this cause alone.
constexpr int kNoDisplayStatus = 3;

// Runs the frame loop in a real window until the child's parent closes it (window close or
// Ctrl+Q) or the frame limit is reached. Returns the process exit status; kNoDisplayStatus when
// there is no display, with one line on stderr saying so.
int RunInWindow(FrameLoop& loop, const WindowOptions& options);

}  // namespace Engine
