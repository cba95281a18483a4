/*
 * Steps a stored x between two limits and writes it to the object each frame, turning and
 * mirroring it at either end. The first enable records the position and direction that InitAnim
 * later restores. The same type decides whether x is read and written in world or local space.
 */
#include "views/anim/HorizontalMoveAnimObject.h"

#include <cmath>

#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"
#include "utils/KivTransform.h"
#include "views/anim/ToAndFro.h"

namespace Game::Main::View::Anim {

using Game::Kiv::KivTransform;

void HorizontalMoveAnimObject::IsMoveLeft(bool val) {
    isMoveLeft = val;
    // Taking the absolute value first makes the sign depend on val alone, so repeated calls do not
    // flip the object back.
    float x = std::fabs(transform()->localScale().x);
    KivTransform::SetLocalScaleX(transform(), val ? -x : x);
}

void HorizontalMoveAnimObject::OnFirstEnable() {
    IsMoveLeft(isMoveLeft);
    curX_ = type == Type::World ? transform()->position().x : transform()->localPosition().x;
    originalX_ = curX_;
    originalDir_ = isMoveLeft;
    isInit_ = true;
}

void HorizontalMoveAnimObject::InitAnim() {
    BaseAnimObject::InitAnim();
    if (!isInit_) return;
    IsMoveLeft(originalDir_);
    curX_ = originalX_;
    PlaceAt(originalX_);
}

void HorizontalMoveAnimObject::Tick() {
    if (!isPlaying_) return;
    float step = Engine::Time::frameTime() * speed;
    // An overshoot is cut off: from 5.5 with a step of 0.2 and maxX 5.6, x becomes 5.6 and the
    // next frame moves left.
    if (StepToAndFro(curX_, step, minX, maxX, !isMoveLeft)) IsMoveLeft(!isMoveLeft);
    PlaceAt(curX_);
}

void HorizontalMoveAnimObject::PlaceAt(float x) {
    switch (type) {
        case Type::World:
            KivTransform::SetX(transform(), x);
            break;
        case Type::Local:
            KivTransform::SetLocalX(transform(), x);
            break;
    }
}

}  // namespace Game::Main::View::Anim
