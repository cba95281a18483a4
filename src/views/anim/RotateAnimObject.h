#pragma once

#include "views/anim/BaseAnimObject.h"

namespace Game::Main::View::Anim {

// Spins its object about z (Normal: speed degrees per second, clockwise when isLeft; switched
// off it stops on the spot) or rocks it (PingPong: rotateAngle × sin(timer × speed) through each
// 2-second cycle, back at 0 at the cycle's end). The rest angle is always 0.
class RotateAnimObject : public Engine::ComponentT<RotateAnimObject, BaseAnimObject> {
  public:
    enum class Type { Normal = 0, PingPong = 1 };

    Type type = Type::Normal;
    bool isLeft = false;
    float speed = 1.0f;
    float rotateAngle = 1.0f;  // degrees, PingPong only

    void InitAnim() override;

    float timer() const { return timer_; }

  protected:
    void Tick() override;

  private:
    float timer_ = 0.0f;
};

}  // namespace Game::Main::View::Anim
