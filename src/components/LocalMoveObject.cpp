/*
 * Advances a phase that wraps at 2 and maps it to one coordinate, leaving the other two as they
 * are.
 */
#include "components/LocalMoveObject.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"

namespace BasicScript::Component {

void LocalMoveObject::LateTick() {
    // The remainder is kept: 1.95 + 0.1 becomes 0.05, so no time is lost at the wrap.
    timer = std::fmod(timer + Engine::Time::frameTime() * speed, 2.0f);
    Engine::Vec3 p = transform()->localPosition();
    (moveType == MoveType::X ? p.x : p.y) = Value();
    transform()->SetLocalPosition(p);
}

float LocalMoveObject::Value() const {
    if (timer <= 1.0f) return minVal + (maxVal - minVal) * std::clamp(timer, 0.0f, 1.0f);
    return maxVal + (minVal - maxVal) * std::clamp(timer - 1.0f, 0.0f, 1.0f);
}

}  // namespace BasicScript::Component
