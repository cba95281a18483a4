#pragma once

#include "platform/scene/Component.h"

namespace BasicScript::Component {

// An eye blink: squashes the object vertically for 0.4 s now and then. Runs on fixed steps so a
// blink lasts the same on every frame rate.
class BlinkObject : public Engine::ComponentT<BlinkObject> {
  public:
    static constexpr float kHalfBlink = 0.2f;

    // A random whole number of seconds, 2 to 5, to stay open.
    static float ResetTime();

    float time() const { return time_; }
    bool isBlink() const { return isBlink_; }

  protected:
    void OnFirstEnable() override;
    void FixedTick() override;

  private:
    void Blink(float step);

    float time_ = 0.0f;  // seconds left to wait, or seconds into the blink
    bool isBlink_ = false;
};

}  // namespace BasicScript::Component
