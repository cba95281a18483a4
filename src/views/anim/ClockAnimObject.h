#pragma once

#include <array>
#include <string_view>

#include "platform/scene/CloneMap.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "views/anim/BaseAnimObject.h"

namespace Game::Main::View::Anim {

// Turns the hands "Hour", "Minute" and "Second" (children of its object) to the device's local
// time, clockwise, switched on or not. It starts once InitAnim has found the hands.
class ClockAnimObject : public Engine::ComponentT<ClockAnimObject, BaseAnimObject> {
  public:
    // The hands, children of the clock's object: hour, minute, second.
    static constexpr std::array<std::string_view, 3> kHandNames{"Hour", "Minute", "Second"};

    void InitAnim() override;
    // h on the 12-hour dial. The second hand follows s every call; the minute and hour hands
    // only when the minute changes, the hour hand advancing with the minutes.
    void UpdateTime(int h, int m, int s);

    bool isInit() const { return isInit_; }
    int curHour() const { return curHour_; }
    int curMinute() const { return curMinute_; }
    int curSecond() const { return curSecond_; }
    // The hands' positions as fractions of a full turn.
    float hourAngle() const { return hourAngle_; }
    float minuteAngle() const { return minuteAngle_; }
    float secondAngle() const { return secondAngle_; }

    void RemapReferences(const Engine::CloneMap& map) override;

  protected:
    void Tick() override;

  private:
    bool isInit_ = false;
    // The values last shown; -1 before the first.
    int curHour_ = -1;
    int curMinute_ = -1;
    int curSecond_ = -1;
    Engine::Ref<Engine::Transform> hour_, minute_, second_;
    float hourAngle_ = 0.0f;
    float minuteAngle_ = 0.0f;
    float secondAngle_ = 0.0f;
};

}  // namespace Game::Main::View::Anim
