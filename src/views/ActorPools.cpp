/*
 * Makes a pool from a child of the holder, using one name both to find the template and to key the
 * pool, and returns false without registering when the holder or child is missing.
 */
#include "views/ActorPools.h"

#include "platform/device/Log.h"

namespace Game::Main::View {

bool InitPool(const std::string& owner, Engine::Transform* holder, const std::string& name,
              PoolNumbers numbers) {
    if (!holder) return false;
    Engine::Transform* templ = holder->Find(name);
    if (!templ) {
        Engine::Log::Error(owner + ": no template \"" + name +
                           "\" for its pool; that one is left out");
        return false;
    }
    Manager::GamePoolManager::Instance().InitTemplatePool(
        name, templ, numbers.preload, numbers.limit, numbers.cullAbove, numbers.cullMaxPerPass);
    return true;
}

}  // namespace Game::Main::View
