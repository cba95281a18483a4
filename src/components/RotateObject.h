#pragma once

#include "platform/scene/Component.h"

namespace BasicScript::Component {

// Spins its object about z (Normal: speed in degrees per second) or swings it ± range degrees
// (Range: the rotation is the phase, in radians, advancing at speed).
class RotateObject : public Engine::ComponentT<RotateObject> {
  public:
    enum class RotateType { Normal = 0, Range = 1 };

    RotateType type = RotateType::Normal;
    bool isLeft = false;
    float speed = 5.0f;
    float range = 0.0f;  // degrees

    float curRoration() const { return curRoration_; }

  protected:
    void LateTick() override;

  private:
    float curRoration_ = 0.0f;
};

}  // namespace BasicScript::Component
