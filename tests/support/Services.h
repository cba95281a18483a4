#pragma once

#include "core/SceneModel.h"
#include "loading/AssetBundleManager.h"
#include "loading/ConfigManager.h"
#include "services/AudioManager.h"
#include "services/CameraManager.h"
#include "services/EffectManager.h"
#include "services/GamePoolManager.h"
#include "services/SaveManager.h"
#include "services/UIManager.h"

namespace TestSupport {

// Deletes every shared service, so the next access builds it over the test's own scene. A
// service left over from an earlier test holds that test's scene objects and handlers.
inline void ResetServices() {
    using namespace Game::Manager;
    AudioManager::ResetInstanceForTests();
    AssetBundleManager::ResetInstanceForTests();
    ConfigManager::ResetInstanceForTests();
    GamePoolManager::ResetInstanceForTests();
    EffectManager::ResetInstanceForTests();
    SaveManager::ResetInstanceForTests();
    UIManager::ResetInstanceForTests();
    CameraManager::ResetInstanceForTests();
    Game::Main::Model::SceneModel::ResetInstanceForTests();
}

}  // namespace TestSupport
