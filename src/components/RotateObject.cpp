/*
 * Accumulates a signed amount in curRoration_ and writes it as the z angle, directly or through a
 * sine; the x and y angles are set to zero.
 */
#include "components/RotateObject.h"

#include <cmath>

#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"

namespace BasicScript::Component {

void RotateObject::LateTick() {
    float step = Engine::Time::frameTime() * speed;
    curRoration_ += isLeft ? -step : step;
    float degrees = type == RotateType::Normal ? curRoration_ : range * std::sin(curRoration_);
    transform()->SetEulerAngles({0.0f, 0.0f, degrees});
}

}  // namespace BasicScript::Component
