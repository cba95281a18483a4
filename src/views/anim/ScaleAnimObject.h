#pragma once

#include "views/anim/BaseAnimObject.h"

namespace Game::Main::View::Anim {

// Pulses its object's local scale around originalScale by range × sin(timer × speed) through
// each 2-second cycle, in x and y, x only or y only; back at originalScale at the cycle's end.
class ScaleAnimObject : public Engine::ComponentT<ScaleAnimObject, BaseAnimObject> {
  public:
    enum class Type { XY = 0, X = 1, Y = 2 };

    Type type = Type::XY;
    float originalScale = 1.0f;
    float range = 0.2f;
    float speed = 1.0f;  // radians of the wave per second

    void InitAnim() override;

    float timer() const { return timer_; }
    // The scale last applied by the pulse.
    float tempScale() const { return tempScale_; }

  protected:
    void OnFirstEnable() override;
    void Tick() override;

  private:
    void SetRestScale();

    float timer_ = 0.0f;
    float tempScale_ = 0.0f;
};

}  // namespace Game::Main::View::Anim
