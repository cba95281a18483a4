#pragma once

#include <vector>

#include "platform/loop/FrameTask.h"
#include "views/BaseView.h"

namespace Game::Main::Controller {
class SceneController;
}
namespace Engine {
struct PointerEventData;
}

namespace Game::Main::View {

// The first screen: a ladybug crawls across, four points pop up behind it with a rising chime,
// and when it has left the screen (or at the first tap) the app goes on to the main menu.
class SplashView : public BaseView {
  public:
    static constexpr int STEP_NUM = 9;
    static constexpr int POINT_NUM = 4;
    // World units per second.
    static constexpr float SPEED = 5.0f;

    explicit SplashView(Controller::SceneController* clr);

    void OnLoaded() override;
    Engine::FrameTask MainLoop();

  protected:
    std::vector<std::string> Clips() const override;

  private:
    void OnCloseMaskDown(Engine::PointerEventData& data);
    // Asks the controller to go on, once: a tap and the end of the walk may both come.
    void Finish();

    Controller::SceneController* clr;
    Engine::Ref<Engine::Transform> icon;
    float iconY = 0.0f;
    float startX = 0.0f;
    float endX = 0.0f;
    float curX = 0.0f;
    float step = 0.0f;
    std::vector<Engine::Ref<Engine::Transform>> points;
    int curStepIndex = 0;
    int curPointIndex = 0;
    Engine::Ref<Engine::SceneObject> closeMask;
    bool finished_ = false;
};

}  // namespace Game::Main::View
