#pragma once

#include <array>
#include <vector>

#include "platform/input/Touch.h"
#include "platform/math/Vec3.h"
#include "views/ActivityShell.h"
#include "views/CommonView.h"

namespace Game::Main::View {

namespace Component {
class BalloonObject;
}

struct BalloonTouchEventData : TouchRecord {
    using TouchRecord::TouchRecord;
    // The finger went down on the UI; the scene ignores it until it goes down again.
    bool isTouchUI = false;
};

// The balloon scene: three balloons on their stands that fingers swell, fly, float and pop.
class BalloonView : public ActivityShell<BalloonView, CommonView, BalloonTouchEventData> {
  public:
    using TouchEventData = BalloonTouchEventData;
    static constexpr const char* balloonName = "Balloon";
    static constexpr const char* efcExplodeName = "EfcExplode";
    static constexpr std::array<Engine::Vec3, 3> balloonPoints = {
        {{-3.078f, -3.13f, -0.1f}, {0.109f, -3.13f, -0.2f}, {3.285f, -3.13f, -0.3f}}};

    explicit BalloonView(Controller::SceneController* clr);

    // The depth handed to the next balloon a finger takes, so it draws in front.
    float curBallonZ = -1.0f;

    void Destroy() override;

    void TouchDown(const Engine::Touch& t);
    void TouchMove(const Engine::Touch& t);
    void TouchUp(const Engine::Touch& t);
    void BeforeTouchPoll() override;
    void AfterTouchPoll() override;
    // The loading steps of every activity.
    void InitGame();
    void InitEffect() override;

    const std::vector<Engine::Ref<Component::BalloonObject>>& Balloons() const { return balloons; }

  protected:
    std::vector<std::string> Clips() const override;

  private:
    Component::BalloonObject* HeldBy(int fingerId);

    Engine::Ref<Engine::Transform> bg;
    std::vector<Engine::Ref<Component::BalloonObject>> balloons;
};

}  // namespace Game::Main::View
