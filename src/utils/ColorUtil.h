#pragma once

#include <array>

#include "platform/math/Color.h"

namespace Game::Utils {

// The app's fixed palettes and its random colour pickers. Picks draw from the shared engine
// random source, so seeding that makes them repeatable.
class ColorUtil {
  public:
    ColorUtil() = delete;

    // Balloons. Constant-initialised, so usable from any other static's initialiser.
    static const std::array<Engine::Color32, 8> colorsA;
    // Notes and fireworks.
    static const std::array<Engine::Color32, 23> colorsB;

    // Red, green and blue each uniform in [0, 1], drawn in that order; always opaque. Bubbles.
    static Engine::Color GetRandomColor();
    // A uniformly chosen entry of colorsB.
    static Engine::Color GetNoteColor();
    // A uniformly chosen entry of colorsA.
    static Engine::Color GetBalloonColor();
};

}  // namespace Game::Utils
