#pragma once

#include <cstdio>
#include <string>

#include "platform/input/Input.h"

namespace InputTestSupport {

inline const char* PhaseName(Engine::TouchPhase phase) {
    static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Cancelled"};
    return names[static_cast<int>(phase)];
}

// This frame's touches as "id Phase (x,y)" joined by " | ", so a whole frame compares in one line.
inline std::string Frame() {
    std::string out;
    for (int i = 0; i < Engine::Input::touchCount(); ++i) {
        const Engine::Touch& t = Engine::Input::GetTouch(i);
        char buffer[80];
        std::snprintf(buffer, sizeof buffer, "%s%d %s (%g,%g)", i ? " | " : "", t.fingerId,
                      PhaseName(t.phase), t.position.x, t.position.y);
        out += buffer;
    }
    return out;
}

}  // namespace InputTestSupport
