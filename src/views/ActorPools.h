#pragma once

#include <string>

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "services/GamePoolManager.h"

namespace Game::Main::View {

// How one pool of a view grows and shrinks: the four numbers of InitTemplatePool.
struct PoolNumbers {
    int preload;
    int limit;
    int cullAbove;
    int cullMaxPerPass;
};

// The touch effects and actors of the activities: one made ahead, at most 120 alive (the
// oldest is reused past that), culled back once above 100, ten at a time.
inline constexpr PoolNumbers kEffectPool{1, 120, 100, 10};

// Registers the pool `name` with the child of that name under holder as its template. A
// missing template is one log line naming the owner, and that pool is left out; a null holder
// has been reported by whoever looked it up.
bool InitPool(const std::string& owner, Engine::Transform* holder, const std::string& name,
              PoolNumbers numbers = kEffectPool);

// Takes an actor from a pool. It is held by Ref, never by pointer: the Ref turns null when the
// controller empties the pools on leaving the screen, so nothing touches an actor that is gone
// (one merely returned to its pool stays valid and may be handed out again). Null when the pool
// has none to give or its template lacks a T.
template <class T>
Engine::Ref<T> SpawnActor(const std::string& pool) {
    Engine::Transform* t = Manager::GamePoolManager::Instance().Spawn(pool);
    return t ? t->sceneObject()->template GetComponent<T>() : nullptr;
}

}  // namespace Game::Main::View
