/*
 * ZoomIn and ZoomOut only choose a direction; LateTick then moves timer_ that way through Advance,
 * which derives both scales from it. Because the two directions share timer_, a reversal carries
 * on from the current progress.
 */
#include "components/ButtonObject.h"

#include <algorithm>

#include "platform/loop/Time.h"
#include "platform/scene/Transform.h"

namespace BasicScript::Component {

void ButtonObject::InitParams(float inX, float inY, float outX, float outY) {
    zoomInScaleX = inX;
    zoomInScaleY = inY;
    zoomOutScaleX = outX;
    zoomOutScaleY = outY;
}

void ButtonObject::ZoomIn() {
    // Ignored once fully zoomed in. ZoomOut likewise does nothing at 0, so an object never zoomed
    // in keeps the scale it has.
    if (timer_ < 1.0f) anim_ = Anim::ZoomIn;
}

void ButtonObject::ZoomOut() {
    if (timer_ > 0.0f) anim_ = Anim::ZoomOut;
}

void ButtonObject::LateTick() {
    float step = kRate * Engine::Time::frameTime();
    if (anim_ == Anim::ZoomIn) {
        Advance(step);
        // Both axes must arrive. If both zoom-in scales were the smaller ones, this would hold on
        // the first step and the scale would jump.
        if (curScaleX_ >= zoomInScaleX && curScaleY_ >= zoomInScaleY) {
            SetScale(zoomInScaleX, zoomInScaleY);
            anim_ = Anim::Static;
        } else {
            SetScale(curScaleX_, curScaleY_);
        }
    } else if (anim_ == Anim::ZoomOut) {
        Advance(-step);
        if (zoomOutScaleX >= curScaleX_ && zoomOutScaleY >= curScaleY_) {
            SetScale(zoomOutScaleX, zoomOutScaleY);
            anim_ = Anim::Static;
        } else {
            SetScale(curScaleX_, curScaleY_);
        }
    }
}

void ButtonObject::Advance(float delta) {
    timer_ += delta;
    float t = std::clamp(timer_, 0.0f, 1.0f);
    // From 1 to 1.2, a timer_ of 0.5 gives 1.1.
    curScaleX_ = zoomOutScaleX + (zoomInScaleX - zoomOutScaleX) * t;
    curScaleY_ = zoomOutScaleY + (zoomInScaleY - zoomOutScaleY) * t;
}

void ButtonObject::SetScale(float x, float y) {
    transform()->SetLocalScale({x, y, 1.0f});
}

}  // namespace BasicScript::Component
