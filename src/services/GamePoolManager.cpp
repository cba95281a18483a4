/*
 * Wraps a single pool set, created on its own object under the UI canvas, and forwards spawning
 * and despawning to it by pool name. A pool must be registered through InitTemplatePool before
 * Spawn can draw from it. Each method tests poolSet first, so calls do nothing or return null once
 * it is gone.
 */
#include "services/GamePoolManager.h"

#include "platform/scene/SceneObject.h"
#include "services/UIManager.h"

namespace Game::Manager {

GamePoolManager::GamePoolManager() {
    // Asking for the UIManager instance here makes the canvas lookup happen before the root is
    // created.
    Engine::SceneObject* root =
        Engine::SceneObject::Create("PoolRoot", UIManager::Instance().canvas.Get());
    poolRoot = root->transform();
    poolSet = root->AddComponent<Engine::PoolSet>();
}

void GamePoolManager::InitTemplatePool(const std::string& path, Engine::Transform* templ,
                                       int preloadAmount, int limitAmount, int cullAbove,
                                       int cullMaxPerPass) {
    if (!poolSet) return;
    // Callers choose the amounts; the instance limit, its FIFO mode, culling and the cull delay
    // are the same for each pool.
    Engine::PoolSettings settings;
    settings.preloadAmount = preloadAmount;
    settings.limitInstances = true;
    settings.limitAmount = limitAmount;
    settings.limitFifo = true;
    settings.cullDespawned = true;
    settings.cullAbove = cullAbove;
    settings.cullDelay = 10.0f;
    settings.cullMaxPerPass = cullMaxPerPass;
    poolSet->CreatePool(path, templ ? templ->sceneObject() : nullptr, settings);
}

Engine::Transform* GamePoolManager::Spawn(const std::string& path) {
    return poolSet ? poolSet->Spawn(path) : nullptr;
}

void GamePoolManager::Despawn(Engine::Transform* obj) {
    if (poolSet) poolSet->Despawn(obj);
}

void GamePoolManager::Despawn(Engine::Transform* obj, float time) {
    if (poolSet) poolSet->Despawn(obj, time);
}

void GamePoolManager::DespawnAllToPool() {
    if (poolSet) poolSet->DespawnAll();
}

void GamePoolManager::ClearPerfabPool() {
    // Instances still in use go back before their pools are dropped. The root and the pool set
    // stay, so new pools can be registered afterwards.
    DespawnAllToPool();
    if (poolSet) poolSet->DropAll();
}

}  // namespace Game::Manager
