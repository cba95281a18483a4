/*
 * Pulses the local scale with a sine added to originalScale, and puts that scale back at the end
 * of each cycle, where a switch-off takes effect. The rest scale is a parameter and not read from
 * the object, so InitAnim can apply it even before the first enable.
 */
#include "views/anim/ScaleAnimObject.h"

#include <cmath>

#include "platform/loop/Time.h"
#include "utils/KivTransform.h"

namespace Game::Main::View::Anim {

using Game::Kiv::KivTransform;

void ScaleAnimObject::OnFirstEnable() {
    SetRestScale();
}

void ScaleAnimObject::InitAnim() {
    BaseAnimObject::InitAnim();
    timer_ = 0.0f;
    SetRestScale();
}

void ScaleAnimObject::Tick() {
    if (!curLoopPlaying_) return;
    timer_ += Engine::Time::frameTime();
    if (timer_ >= kCycle) {
        SetRestScale();
        timer_ = 0.0f;
        curLoopPlaying_ = isPlaying_;
        return;
    }
    tempScale_ = originalScale + range * std::sin(timer_ * speed);
    switch (type) {
        case Type::XY:
            KivTransform::SetLocalScaleXY(transform(), tempScale_, tempScale_);
            break;
        case Type::X:
            // Both axes are written every time, so the one that does not pulse is held at
            // originalScale whatever it was before.
            KivTransform::SetLocalScaleXY(transform(), tempScale_, originalScale);
            break;
        case Type::Y:
            KivTransform::SetLocalScaleXY(transform(), originalScale, tempScale_);
            break;
    }
}

void ScaleAnimObject::SetRestScale() {
    KivTransform::SetLocalScaleXY(transform(), originalScale, originalScale);
}

}  // namespace Game::Main::View::Anim
