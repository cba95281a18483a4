/*
 * Sets the z angle from the time accumulated in timer_ instead of adding to the current angle,
 * either growing steadily or following a sine. Both kinds run while curLoopPlaying_ holds but
 * refresh it at different moments.
 */
#include "views/anim/RotateAnimObject.h"

#include <cmath>

#include "platform/loop/Time.h"
#include "utils/KivTransform.h"

namespace Game::Main::View::Anim {

using Game::Kiv::KivTransform;

void RotateAnimObject::InitAnim() {
    BaseAnimObject::InitAnim();
    timer_ = 0.0f;
    KivTransform::SetLocalRotationZ(transform(), 0.0f);
}

void RotateAnimObject::Tick() {
    if (!curLoopPlaying_) return;
    timer_ += Engine::Time::frameTime();
    float sign = isLeft ? -1.0f : 1.0f;
    switch (type) {
        case Type::Normal:
            KivTransform::SetLocalRotationZ(transform(), sign * speed * timer_);
            // Taken every frame, so a spin ends without waiting for a cycle. timer_ is kept, and
            // switching on again continues from the same angle.
            curLoopPlaying_ = isPlaying_;
            break;
        case Type::PingPong:
            if (timer_ < kCycle) {
                // With rotateAngle 30, speed π and isLeft, the angle is -30 at 0.5 s and 30 at 1.5
                // s.
                KivTransform::SetLocalRotationZ(transform(),
                                                sign * rotateAngle * std::sin(timer_ * speed));
            } else {
                KivTransform::SetLocalRotationZ(transform(), 0.0f);
                timer_ = 0.0f;
                curLoopPlaying_ = isPlaying_;
            }
            break;
    }
}

}  // namespace Game::Main::View::Anim
