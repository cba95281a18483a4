#pragma once

#include "platform/scene/Component.h"

namespace BasicScript::Component {

// Ping-pongs its object along one local axis between minVal and maxVal, one way per 1/speed s.
class LocalMoveObject : public Engine::ComponentT<LocalMoveObject> {
  public:
    enum class MoveType { X = 0, Y = 1 };

    MoveType moveType = MoveType::X;
    float speed = 1.0f;
    float minVal = 0.0f;
    float maxVal = 0.0f;
    float timer = 0.0f;  // the phase in [0, 2); may be preset to start part-way

  protected:
    void LateTick() override;

  private:
    float Value() const;
};

}  // namespace BasicScript::Component
