#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/BaseController.h"
#include "views/Handle.h"

namespace Game::Core {
class BaseEvent;
}
namespace Game::Main::Model {
class SceneModel;
}
namespace Game::Manager {
class CameraManager;
class UIManager;
}  // namespace Game::Manager
namespace Game::Main::View {
class BaseView;
class SplashView;
class LoadingView;
class MainView;
class MusicView;
class InstrumentView;
class SoundView;
class MusicalGroupView;
class BalloonView;
class BubbleView;
class FireworksView;
class EggView;
}  // namespace Game::Main::View

namespace Game::Main::Controller {

// Owns every view and decides which one is on screen: the splash first, then the main menu and
// the activities, always changing behind the loading curtain. Main thread only.
//
// A screen whose layout fails to load never leaves the child stuck: an activity falls back to
// the main menu while the curtain is still up, and a menu that cannot load keeps the curtain (a
// friendly face, never a blank screen) up and is tried again every few seconds.
class SceneController : public BaseController {
  public:
    enum class ViewType {
        MAIN = 0,
        MUSIC = 1,
        INSTRUMENT = 2,
        SOUND = 3,
        MUSICAL_GROUP = 4,
        BALLOON = 5,
        BUBBLE = 6,
        FIREWORKS = 7,
        EGG = 8
    };

    // Set before the controller exists (the command line's --view): skip the splash and open
    // this view through the curtain.
    static inline std::optional<ViewType> startView;
    // Seconds between tries of a main menu that could not be loaded.
    static constexpr double MENU_RETRY_SECONDS = 3.0;
    // The names the command line knows the views by, in ViewType order.
    static std::optional<ViewType> ViewTypeNamed(std::string_view name);

    Model::SceneModel* model = nullptr;
    std::unique_ptr<View::SplashView> splashView;
    std::unique_ptr<View::MainView> mainView;
    int curMainViewBtnIndex = 4;
    std::unique_ptr<View::LoadingView> loadingView;
    std::unique_ptr<View::MusicView> musicView;
    std::unique_ptr<View::InstrumentView> instrumentView;
    std::unique_ptr<View::SoundView> soundView;
    std::unique_ptr<View::MusicalGroupView> musicalGroupView;
    std::unique_ptr<View::BalloonView> balloonView;
    std::unique_ptr<View::BubbleView> bubbleView;
    std::unique_ptr<View::FireworksView> fireworksView;
    std::unique_ptr<View::EggView> eggView;
    Manager::CameraManager* cameraManager = nullptr;
    Manager::UIManager* uiManager = nullptr;
    ViewType viewType = ViewType::MAIN;
    std::vector<std::any> viewParams;

    SceneController(Key key);
    ~SceneController() override;

    void OpenView(ViewType type, const std::vector<std::any>* params);
    void OnSplashViewClose();
    void CloseLoadingView();
    void SetMainViewBtnIndex(int index);

  private:
    void OnLoadingViewOpen(Core::BaseEvent& evt);
    void OnLoadingViewAppear(Core::BaseEvent& evt);
    void OnViewOpen(Core::BaseEvent& evt);
    void OnViewLoadError(Core::BaseEvent& evt);
    void Recover(ViewType failed);
    void CreateLoadingView();
    // Runs a step on the next frame (or after some seconds), if the controller still exists.
    template <class F>
    void Defer(F step, double seconds = 0.0);
    void EmptyServicesAndOpen();
    void CloseAllView();
    bool AnyActivityView() const;

    template <class T>
    void OC(std::unique_ptr<T>& field, bool val);
    void OCMainView(bool val);
    void OCMusicView(bool val);
    void OCInstrumentView(bool val);
    void OCSoundView(bool val);
    void OCMusicalGroupView(bool val);
    void OCBalloonView(bool val);
    void OCBubbleView(bool val);
    void OCFireworksView(bool val);
    void OCEggView(bool val);

    // Lets a deferred recovery know the controller is still there.
    View::Lifeline lifeline_;
    bool curtainBroken_ = false;
};

}  // namespace Game::Main::Controller
