/*
 * LateTick moves curX_ and hands it to SetX, which wraps it and writes the position. The height
 * comes from curY_, not the transform, so a y set from outside is overwritten on the next tick.
 */
#include "components/HorizontalMoveObject.h"

#include "platform/device/Random.h"
#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"

namespace BasicScript::Component {

void HorizontalMoveObject::RandomSpeed() {
    if (randomSpeed) speed = Engine::Random::Shared().Range(minSpeed, maxSpeed);
}

void HorizontalMoveObject::OnFirstEnable() {
    Engine::Vec3 p = transform()->localPosition();
    curX_ = p.x;
    curY_ = p.y;
    RandomSpeed();
}

void HorizontalMoveObject::LateTick() {
    curX_ += speed * Engine::Time::frameTime();
    SetX(curX_);
}

void HorizontalMoveObject::SetX(float value) {
    curX_ = value;
    if (curX_ > maxX || curX_ < minX) {
        // The overshoot is dropped: with limits -5 and 5, 5.3 restarts at exactly -5, which the
        // strict test above does not wrap again.
        curX_ = curX_ > maxX ? minX : maxX;
        curY_ = Engine::Random::Shared().Range(minY, maxY);
        RandomSpeed();
    }
    Engine::Vec3 p = transform()->localPosition();
    transform()->SetLocalPosition({curX_, curY_, p.z});
}

}  // namespace BasicScript::Component
