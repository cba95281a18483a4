#pragma once

#include <string>

#include "core/Singleton.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Transform.h"

namespace Game::Manager {

// Particle effects shown for a fixed time, taken from the object pools and handed back.
class EffectManager : public Game::Core::Singleton<EffectManager> {
  public:
    // The instance placed at the world position pos; it returns to its pool after lifeTime
    // seconds. Null when the pool named path has nothing to give.
    Engine::Transform* ShowEffect(const std::string& path, Engine::Vec3 pos, float lifeTime);
};

}  // namespace Game::Manager
