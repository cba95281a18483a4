#pragma once

#include "views/anim/BaseAnimObject.h"

namespace Game::Main::View::Anim {

// Bobs its object in world y around where it was first enabled: y + range × sin(timer × speed)
// through each 2-second cycle (mirrored for Down), back at rest at the cycle's end.
class FloatAnimObject : public Engine::ComponentT<FloatAnimObject, BaseAnimObject> {
  public:
    enum class Direction { Up = 0, Down = 1 };

    float speed = 1.0f;  // radians of the wave per second
    float range = 1.0f;  // world units
    Direction dir = Direction::Up;

    void InitAnim() override;

    float timer() const { return timer_; }
    float originalY() const { return originalY_; }
    bool isInit() const { return isInit_; }

  protected:
    void OnFirstEnable() override;
    void Tick() override;

  private:
    float timer_ = 0.0f;
    float originalY_ = 0.0f;
    bool isInit_ = false;
};

}  // namespace Game::Main::View::Anim
