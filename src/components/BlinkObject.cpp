/*
 * One timer serves both phases: time_ counts down while the eye is open, then up from zero through
 * the squash, with isBlink_ telling FixedTick which applies. Blink ends the squash and draws the
 * next wait.
 */
#include "components/BlinkObject.h"

#include "platform/device/Random.h"
#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"

namespace BasicScript::Component {

float BlinkObject::ResetTime() {
    return static_cast<float>(Engine::Random::Shared().Range(2, 6));
}

void BlinkObject::OnFirstEnable() {
    // Several eyes in one scene should not blink in step.
    time_ = static_cast<float>(Engine::Random::Shared().Range(0, 3));
}

void BlinkObject::FixedTick() {
    float step = Engine::Time::fixedStep();
    if (isBlink_) {
        Blink(step);
        return;
    }
    time_ -= step;
    if (time_ <= 0.0f) {
        // Blink counts up from here, so the overshoot of the wait must be dropped.
        time_ = 0.0f;
        isBlink_ = true;
    }
}

void BlinkObject::Blink(float step) {
    time_ += step;
    if (time_ < kHalfBlink) {
        // Closing half: at time_ 0.05 the height is (0.2 - 0.05) / 0.2 = 0.75.
        transform()->SetLocalScale({1.0f, (kHalfBlink - time_) / kHalfBlink, 1.0f});
    } else if (time_ < 2.0f * kHalfBlink) {
        transform()->SetLocalScale({1.0f, (time_ - kHalfBlink) / kHalfBlink, 1.0f});
    } else {
        transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
        isBlink_ = false;
        time_ = ResetTime();
    }
}

}  // namespace BasicScript::Component
