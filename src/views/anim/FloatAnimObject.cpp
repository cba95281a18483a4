/*
 * Writes a world y computed from the height captured on first enable, so the wave does not drift
 * from frame to frame. Tick runs on curLoopPlaying_ and looks at isPlaying_ only when a cycle
 * ends.
 */
#include "views/anim/FloatAnimObject.h"

#include <cmath>

#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"
#include "utils/KivTransform.h"

namespace Game::Main::View::Anim {

using Game::Kiv::KivTransform;

void FloatAnimObject::OnFirstEnable() {
    originalY_ = transform()->position().y;
    isInit_ = true;
}

void FloatAnimObject::InitAnim() {
    BaseAnimObject::InitAnim();
    timer_ = 0.0f;
    // Before the first enable no rest height is known, and writing originalY_ would move the
    // object to 0.
    if (isInit_) KivTransform::SetY(transform(), originalY_);
}

void FloatAnimObject::Tick() {
    if (!curLoopPlaying_) return;
    timer_ += Engine::Time::frameTime();
    if (timer_ >= kCycle) {
        timer_ = 0.0f;
        curLoopPlaying_ = isPlaying_;
        KivTransform::SetY(transform(), originalY_);
        return;
    }
    float offset = range * std::sin(timer_ * speed);
    KivTransform::SetY(transform(),
                       dir == Direction::Up ? originalY_ + offset : originalY_ - offset);
}

}  // namespace Game::Main::View::Anim
