#include "components/FloatObject.h"

#include <cmath>

#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"

namespace BasicScript::Component {

void FloatObject::OnCreate() {
    originalPoint_ = transform()->localPosition();
}

void FloatObject::LateTick() {
    timer1_ += Engine::Time::frameTime() * speed;
    Engine::Vec3 p = originalPoint_;
    p.y += Offset();
    transform()->SetLocalPosition(p);
}

float FloatObject::Offset() {
    if (floatType == FloatType::Sine) return height * std::sin(timer1_);
    // A triangle wave: up over the first half of each unit of phase, down over the second.
    timer2_ = std::fmod(timer1_, 1.0f);
    percent_ = timer2_ <= 0.5f ? 2.0f * timer2_ : 2.0f * (1.0f - timer2_);
    return height * percent_;
}

}  // namespace BasicScript::Component
