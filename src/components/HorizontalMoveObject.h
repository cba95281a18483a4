#pragma once

#include "platform/scene/Component.h"

namespace BasicScript::Component {

// Drifts its object sideways for ever: leaving past one end it comes back at the other, at a new
// random height (and a new random speed when asked).
class HorizontalMoveObject : public Engine::ComponentT<HorizontalMoveObject> {
  public:
    float speed = 0.0f;  // local units per second; negative moves the other way
    bool randomSpeed = false;
    float minSpeed = 0.0f;
    float maxSpeed = 0.0f;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;

    // A new speed in [minSpeed, maxSpeed] when randomSpeed is set.
    void RandomSpeed();

    float curX() const { return curX_; }
    float curY() const { return curY_; }

  protected:
    void OnFirstEnable() override;
    void LateTick() override;

  private:
    void SetX(float value);

    float curX_ = 0.0f;
    float curY_ = 0.0f;
};

}  // namespace BasicScript::Component
