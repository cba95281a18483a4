/*
 * Counts ticks, turns them into a rate whenever updateInterval has passed, and draws the latest
 * rate each frame as a button.
 */
#include "core/FPSDisplayer.h"

#include <cstdio>

#include "platform/loop/Time.h"
#include "platform/render/Gui.h"

namespace Game::Debuger {

void FPSDisplayer::OnFirstEnable() {
    lastTime = Engine::Time::realTimeSinceStartup();
    frames = 0;
}

void FPSDisplayer::Tick() {
    ++frames;
    double now = Engine::Time::realTimeSinceStartup();
    if (lastTime + updateInterval < now) {
        // Divides by the time really elapsed: 30 frames in 0.6 s give 50, where updateInterval
        // would give 60.
        fps = static_cast<float>(frames / (now - lastTime));
        frames = 0;
        lastTime = now;
    }
}

void FPSDisplayer::LateTick() {
    Engine::Gui::SetBackgroundColor(Engine::Color::Black());
    Engine::Gui::Button(-2.0f, -2.0f, 100.0f, 30.0f, Label());
}

std::string FPSDisplayer::Label() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "FPS\xEF\xBC\x9A%.2f", static_cast<double>(fps));
    return buf;
}

}  // namespace Game::Debuger
