/*
 * Reads the local time every frame and turns three hands to angles worked out from it, so no error
 * builds up over time. InitAnim must run first, as it finds the hands and lets Tick through.
 */
#include "views/anim/ClockAnimObject.h"

#include "platform/device/LocalTime.h"
#include "utils/KivTransform.h"

namespace Game::Main::View::Anim {

using Game::Kiv::KivTransform;

void ClockAnimObject::InitAnim() {
    BaseAnimObject::InitAnim();
    Engine::Transform* t = transform();
    hour_ = t->Find(kHandNames[0]);
    minute_ = t->Find(kHandNames[1]);
    second_ = t->Find(kHandNames[2]);
    isInit_ = true;
}

void ClockAnimObject::UpdateTime(int h, int m, int s) {
    if (Engine::Transform* hand = second_.Get()) {
        curSecond_ = s;
        secondAngle_ = static_cast<float>(s) / 60.0f;
        // Positive z rotation is anticlockwise, hence the minus sign: 15 seconds give -90 degrees.
        KivTransform::SetLocalRotationZ(hand, -360.0f * secondAngle_);
    }
    // curMinute_ starts at -1, so the first call always gets past this and sets all the hands.
    if (m == curMinute_) return;
    curHour_ = h;
    curMinute_ = m;
    minuteAngle_ = static_cast<float>(m) / 60.0f;
    // At 3:30 this is (0.5 + 3) / 12 ≈ 0.292 of a turn, or -105 degrees, halfway between 3 and 4.
    hourAngle_ = (minuteAngle_ + static_cast<float>(h)) / 12.0f;
    KivTransform::SetLocalRotationZ(minute_.Get(), -360.0f * minuteAngle_);
    KivTransform::SetLocalRotationZ(hour_.Get(), -360.0f * hourAngle_);
}

void ClockAnimObject::Tick() {
    if (!isInit_) return;
    // Now() copies a small struct and reads the C library's cached zone: nothing is allocated.
    Engine::LocalDateTime now = Engine::LocalTime::Now();
    UpdateTime(now.hour % 12, now.minute, now.second);
}

void ClockAnimObject::RemapReferences(const Engine::CloneMap& map) {
    hour_ = map.Remap(hour_);
    minute_ = map.Remap(minute_);
    second_ = map.Remap(second_);
}

}  // namespace Game::Main::View::Anim
