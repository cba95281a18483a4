#pragma once

#include <string>

#include "core/Singleton.h"
#include "platform/pool/PoolSet.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Game::Manager {

// The app's one set of object pools, under the UI canvas. Each view registers the pools it
// needs when it loads; every change of view drops them all.
class GamePoolManager : public Game::Core::Singleton<GamePoolManager> {
  public:
    Engine::Ref<Engine::Transform> poolRoot;
    Engine::Ref<Engine::PoolSet> poolSet;

    GamePoolManager();

    // The preloaded instances exist when this returns.
    void InitTemplatePool(const std::string& path, Engine::Transform* templ, int preloadAmount,
                          int limitAmount, int cullAbove, int cullMaxPerPass);
    // An activated instance under the pool root; null for a name without a pool.
    Engine::Transform* Spawn(const std::string& path);
    void Despawn(Engine::Transform* obj);
    void Despawn(Engine::Transform* obj, float time);
    void DespawnAllToPool();
    void ClearPerfabPool();
};

}  // namespace Game::Manager
