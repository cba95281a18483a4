#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace Game::Debuger {

// Development overlay: frames per second, measured over updateInterval seconds of real time.
class FPSDisplayer : public Engine::ComponentT<FPSDisplayer> {
  public:
    float updateInterval = 0.5f;
    double lastTime = 0.0;
    int frames = 0;
    float fps = 0.0f;

    // The button label, "FPS：" and the rate with two decimals.
    std::string Label() const;

  protected:
    void OnFirstEnable() override;
    void Tick() override;
    // The overlay's drawing pass: after every tick of the frame.
    void LateTick() override;
};

}  // namespace Game::Debuger
