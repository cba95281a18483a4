#include "components/VerticalMoveObject.h"

#include "platform/device/Random.h"
#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"

namespace BasicScript::Component {

void VerticalMoveObject::RandomSpeed() {
    if (randomSpeed) speed = Engine::Random::Shared().Range(minSpeed, maxSpeed);
}

void VerticalMoveObject::OnFirstEnable() {
    Engine::Vec3 p = transform()->localPosition();
    curX_ = p.x;
    curY_ = p.y;
    RandomSpeed();
}

void VerticalMoveObject::LateTick() {
    curY_ += speed * Engine::Time::frameTime();
    SetY(curY_);
}

void VerticalMoveObject::SetY(float value) {
    curY_ = value;
    if (curY_ > maxY || curY_ < minY) {
        // The new x is drawn before the speed, so a seed gives the same drift as before.
        curX_ = Engine::Random::Shared().Range(minX, maxX);
        curY_ = curY_ > maxY ? minY : maxY;
        RandomSpeed();
    }
    Engine::Vec3 p = transform()->localPosition();
    transform()->SetLocalPosition({curX_, curY_, p.z});
}

}  // namespace BasicScript::Component
