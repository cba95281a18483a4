/*
 * Start-up runs as a chain with one wait in it. The first enable sets up display, crash capture
 * and services, then starts the archive manager and returns. The screens come later, when
 * LOAD_COMPLETE calls back into the client and the scene controller is built. Each stage emits a
 * "startup" trace, so the last one recorded shows how far a launch got. Meanwhile the frame tick
 * feeds the loader queue, whether or not the archives are ready.
 */
#include "core/Client.h"

#include <cmath>

#include "core/ClientConfig.h"
#include "core/LoadEvent.h"
#include "loading/AssetBundleManager.h"
#include "platform/device/CrashReporter.h"
#include "platform/device/ResourceCollector.h"
#include "platform/device/Screen.h"
#include "platform/loop/Time.h"
#include "platform/trace/EventTrace.h"
#include "services/AudioManager.h"
#include "services/CameraManager.h"
#include "services/EffectManager.h"
#include "services/GamePoolManager.h"
#include "services/SaveManager.h"
#include "services/UIManager.h"
#include "views/SceneController.h"

using BasicScript::ClientConfig;
using BasicScript::PlatformType;

namespace {
// Adds the name to the caller's fields under "step", replacing a field already called that.
void Step(const char* name, nlohmann::json fields = nlohmann::json::object()) {
    fields["step"] = name;
    Engine::EventTrace::Emit("startup", [&] { return std::move(fields); });
}
}  // namespace

void Client::OnCreate() {
    Instance = this;
}

void Client::OnDestroy() {
    // A client that has since taken over Instance keeps it.
    if (Instance == this) Instance = nullptr;
    // The archive manager outlives this scene; its completion must not reach a client that
    // is gone (it may still be waiting when the scene goes).
    if (Game::Manager::AssetBundleManager::HasInstance())
        Game::Manager::AssetBundleManager::Instance().UnBind(
            Game::Main::Event::LoadEvent::LOAD_COMPLETE,
            Game::Core::EventObjectHandler(this, &Client::OnABManagerInit));
}

void Client::OnFirstEnable() {
    Init();
}

void Client::Init() {
    InitResolution();
    Step("InitResolution",
         {{"width", Engine::Screen::width()}, {"height", Engine::Screen::height()}});
    InitCrashReport();
    Step("InitCrashReport");
    Engine::Screen::SetSleepTimeout(SLEEP_TIMEOUT);
    Step("SleepTimeout");
    Engine::Screen::SetTargetFrameRate(TARGET_FRAME_RATE);
    Step("TargetFrameRate");
    // The services come into being in this order: their constructors find the start scene's
    // camera and canvas; the pool root goes under that canvas.
    audioManager = &Game::Manager::AudioManager::Instance();
    uiManager = &Game::Manager::UIManager::Instance();
    Game::Manager::EffectManager::Instance();
    abManager = &Game::Manager::AssetBundleManager::Instance();
    cameraManager = &Game::Manager::CameraManager::Instance();
    saveManager = &Game::Manager::SaveManager::Instance();
    Game::Manager::GamePoolManager::Instance();
    Step("Services");
    // Bound ahead of Init, so a completion fired from inside Init still reaches the client.
    abManager->Bind(Game::Main::Event::LoadEvent::LOAD_COMPLETE,
                    Game::Core::EventObjectHandler(this, &Client::OnABManagerInit));
    abManager->Init();
    Step("AssetBundleManager.Init");
}

void Client::OnABManagerInit(Game::Core::BaseEvent&) {
    // One-shot: were it left bound, another LOAD_COMPLETE would build a second controller over the
    // first.
    abManager->UnBind(Game::Main::Event::LoadEvent::LOAD_COMPLETE,
                      Game::Core::EventObjectHandler(this, &Client::OnABManagerInit));
    Step("ArchivesReady");
    InitController();
}

void Client::InitController() {
    if (!startScreens) return;
    // Create runs BindGlobalEvents before it returns, so sceneClr is still unset during that call.
    sceneClr =
        Game::Main::Controller::BaseController::Create<Game::Main::Controller::SceneController>();
    Step("SceneController");
}

std::optional<std::pair<int, int>> Client::ResolutionFor(int width, int height) {
    // One small side is enough to leave the screen alone: 1280 x 600 stays as it is.
    if (width <= 960 || height <= 640) return std::nullopt;
    float r = static_cast<float>(width) / static_cast<float>(height);
    // The long side follows the aspect ratio: 1920 x 1080 gives r = 1.78 and 1138 x 640, rounded
    // up.
    if (r > 1.5f) return std::pair{static_cast<int>(std::ceil(r * 640.0f)), 640};
    // 1280 x 1024 gives r = 1.25 and 960 x 768; here the height is rounded down.
    if (r < 1.5f) return std::pair{960, static_cast<int>(std::floor(960.0f / r))};
    return std::pair{960, 640};
}

void Client::InitResolution() {
    if (ClientConfig::PLATFORM != PlatformType::Android) return;
    if (auto size = ResolutionFor(Engine::Screen::width(), Engine::Screen::height()))
        Engine::Screen::SetResolution(size->first, size->second, true);
}

void Client::InitCrashReport() {
    Engine::CrashReporter::Init(PLINKY_APP_ID);
    Engine::CrashReporter::EnableUnhandledExceptionCapture();
}

void Client::Tick() {
    // C++ has no collector; every 90th frame the asset caches drop what nothing references.
    if (Engine::Time::frameCount() % COLLECT_EVERY == 0) Engine::ResourceCollector::Collect();
    // abManager is null until Init has fetched the services.
    if (abManager) loaders.StartWaiting(abManager->loadingResNum, ClientConfig::PLATFORM);
}
