/*
 * Takes an instance from the object pools, places it and books its return in the same call.
 */
#include "services/EffectManager.h"

#include <nlohmann/json.hpp>

#include "platform/trace/EventTrace.h"
#include "services/GamePoolManager.h"

namespace Game::Manager {

Engine::Transform* EffectManager::ShowEffect(const std::string& path, Engine::Vec3 pos,
                                             float lifeTime) {
    GamePoolManager& pools = GamePoolManager::Instance();
    Engine::Transform* effect = pools.Spawn(path);
    if (!effect) return nullptr;
    effect->SetPosition(pos);
    // Gives each showing the same scale, whatever an earlier use left behind.
    effect->SetLocalScale(Engine::Vec3::One());
    // Callers should not use the returned pointer beyond lifeTime, when the instance goes back for
    // reuse.
    pools.Despawn(effect, lifeTime);
    Engine::EventTrace::Emit("fx.show", [&] { return nlohmann::json{{"effect", path}}; });
    return effect;
}

}  // namespace Game::Manager
