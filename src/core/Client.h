#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "core/LoaderQueue.h"

namespace Game::Core {
class BaseEvent;
}
namespace Game::Main::Controller {
class SceneController;
}
namespace Game::Manager {
class AssetBundleManager;
class AudioManager;
class CameraManager;
class SaveManager;
class UIManager;
}  // namespace Game::Manager
#include "platform/scene/Component.h"

// The root component of the app: the engine creates it with the start scene and it lives for the
// whole run. It sets up the display and the crash service, creates the shared services, hosts
// every frame task of the app and, each frame, runs the collection step and the loader queue.
class Client : public Engine::ComponentT<Client> {
  public:
    static inline Client* Instance = nullptr;

    // The services, cached; everywhere else they are reached through their Instance.
    Game::Manager::AssetBundleManager* abManager = nullptr;
    Game::Manager::AudioManager* audioManager = nullptr;
    Game::Manager::UIManager* uiManager = nullptr;
    Game::Manager::CameraManager* cameraManager = nullptr;
    Game::Manager::SaveManager* saveManager = nullptr;

    // Drives the screens from the moment the archives are ready.
    std::shared_ptr<Game::Main::Controller::SceneController> sceneClr;
    // Off for the engine's built-in test scenes, which run without the app's screens.
    static inline bool startScreens = true;

    // Loaders waiting for a load slot.
    Game::Core::Loader::LoaderQueue loaders;

    // The start-up resolution rule: on wide screens a height of 640, on narrower ones a width of
    // 960, screens of 960 x 640 or smaller untouched. Empty when the resolution stays.
    static std::optional<std::pair<int, int>> ResolutionFor(int width, int height);

    void AddResourceLoaderLoader(std::shared_ptr<Game::Core::Loader::IQueuedLoader> loader) {
        loaders.Add(std::move(loader));
    }

    static constexpr int SLEEP_TIMEOUT = 300;
    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr int COLLECT_EVERY = 90;

  protected:
    void OnCreate() override;
    void OnFirstEnable() override;
    void Tick() override;
    void OnDestroy() override;

  private:
    void Init();
    void InitResolution();
    void InitCrashReport();
    void OnABManagerInit(Game::Core::BaseEvent& evt);
    void InitController();
};
