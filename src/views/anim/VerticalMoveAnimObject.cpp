/*
 * Steps a stored y between minY and maxY and turns at either end, with type choosing world or
 * local space for both reading and writing. The first enable records the start position and
 * direction, which InitAnim restores.
 */
#include "views/anim/VerticalMoveAnimObject.h"

#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"
#include "utils/KivTransform.h"
#include "views/anim/ToAndFro.h"

namespace Game::Main::View::Anim {

using Game::Kiv::KivTransform;

void VerticalMoveAnimObject::OnFirstEnable() {
    curY_ = type == Type::World ? transform()->position().y : transform()->localPosition().y;
    originalY_ = curY_;
    originalDir_ = isMoveUp;
    isInit_ = true;
}

void VerticalMoveAnimObject::InitAnim() {
    BaseAnimObject::InitAnim();
    // Without a recorded start there is nothing to go back to, so only the flags are reset.
    if (!isInit_) return;
    IsMoveUp(originalDir_);
    curY_ = originalY_;
    PlaceAt(originalY_);
}

void VerticalMoveAnimObject::Tick() {
    if (!isPlaying_) return;
    float step = Engine::Time::frameTime() * speed;
    if (StepToAndFro(curY_, step, minY, maxY, isMoveUp)) IsMoveUp(!isMoveUp);
    // Writes the stored y outright, so another change to this object's y is lost while it plays.
    PlaceAt(curY_);
}

void VerticalMoveAnimObject::PlaceAt(float y) {
    switch (type) {
        case Type::World:
            KivTransform::SetY(transform(), y);
            break;
        case Type::Local:
            KivTransform::SetLocalY(transform(), y);
            break;
    }
}

}  // namespace Game::Main::View::Anim
