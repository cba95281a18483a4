#pragma once

#include "core/Client.h"
#include "core/ClientConfig.h"
#include "core/SceneModel.h"
#include "loading/AssetBundleManager.h"
#include "main/StartScene.h"
#include "platform/assets/ArchiveLoad.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/audio/ClipPreloader.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/loop/FrameLoop.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/PoolSet.h"
#include "platform/scene/Scene.h"
#include "services/AudioManager.h"
#include "services/CameraManager.h"
#include "services/EffectManager.h"
#include "services/GamePoolManager.h"
#include "services/UIManager.h"
#include "views/LoadingView.h"
#include "views/SceneController.h"

// The real app over the built data folder, started straight into one screen as `--view` does,
// with archive opens and clip decodes finishing on fixed frames as in a headless run.
struct BenchApp {
    using ViewType = Game::Main::Controller::SceneController::ViewType;

    explicit BenchApp(ViewType view) {
        Engine::Screen::SetCurrentResolution(1920, 1080);
        Engine::ArchiveLoad::SetFixedFrames(1);
        Engine::ClipPreloader::SetFixedFrames(1);
        BasicScript::ClientConfig::PLATFORM = BasicScript::PlatformType::PC;
        BasicScript::ClientConfig::SetRootFolder(PLINKY_DATA_DIR);
        Engine::BuiltinResources::SetRoot(PLINKY_DATA_DIR);
        Game::Main::Controller::SceneController::startView = view;
        Plinky::BuildStartScene(false);
    }
    // Fingers and services outlive a scene; the next app in this process starts afresh.
    ~BenchApp() {
        Game::Main::Controller::SceneController::startView.reset();
        Engine::InputFeed::Clear();
        Engine::Input::ResetForTests();
        Game::Manager::AudioManager::ResetInstanceForTests();
        Game::Manager::AssetBundleManager::ResetInstanceForTests();
        Game::Manager::GamePoolManager::ResetInstanceForTests();
        Game::Manager::EffectManager::ResetInstanceForTests();
        Game::Manager::UIManager::ResetInstanceForTests();
        Game::Manager::CameraManager::ResetInstanceForTests();
        Game::Main::Model::SceneModel::ResetInstanceForTests();
    }

    static Game::Main::Controller::SceneController* Controller() {
        return Client::Instance ? Client::Instance->sceneClr.get() : nullptr;
    }
    // Steps until the view the controller holds in member is open and the curtain is up; false
    // when that takes more than ten seconds.
    template <class View>
    bool Open(std::unique_ptr<View> Game::Main::Controller::SceneController::*member) {
        auto ready = [&] {
            auto* c = Controller();
            return c && (c->*member) && (c->*member)->IsInitComplete() && !c->loadingView->IsOpen();
        };
        for (int i = 0; i < 600 && !ready(); ++i)
            loop.Step(1.0 / 60.0);
        return ready();
    }

    // Copies of a pooled effect out in the scene now; 0 for a pool that is not there.
    static int Live(const char* pool) {
        Engine::ObjectPool* p = Game::Manager::GamePoolManager::Instance().poolSet->GetPool(pool);
        return p ? p->liveCount() : 0;
    }

    Engine::Scene scene;
    Engine::FrameLoop loop{scene};
};
