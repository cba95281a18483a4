/*
 * Spawns short-lived pooled effects by name at a position and gives each a random note colour.
 * Both spawn methods pass what ShowEffect returns straight to Tint, which accepts null. The names
 * are function-local statics, so repeated spawns build no strings.
 */
#include "views/music/MusicEffects.h"

#include <array>
#include <string>

#include "platform/device/Random.h"
#include "platform/fx/ParticleSystem.h"
#include "services/EffectManager.h"
#include "utils/ColorUtil.h"

namespace Game::Main::View {

const std::string& MusicEffects::FireworksName() {
    static const std::string name = efcFireworksName;
    return name;
}

const std::string& MusicEffects::NoteName(int k) {
    // The order matters: NoteName(k) must return the name ending in k.
    static const std::array<std::string, NOTE_NUM> names = {std::string(efcNoteName) + "1",
                                                            std::string(efcNoteName) + "2",
                                                            std::string(efcNoteName) + "3"};
    // k counts from 1, so 3 reads names[2]. The index is not checked, so callers must keep k
    // within 1 to NOTE_NUM.
    return names[static_cast<std::size_t>(k - 1)];
}

void MusicEffects::CreateNoteEffect(Engine::Vec3 pos) {
    int k = Engine::Random::Shared().Range(1, NOTE_NUM + 1);
    Tint(Manager::EffectManager::Instance().ShowEffect(NoteName(k), pos, kNoteLifeTime));
}

void MusicEffects::CreateFireworksEffect(Engine::Vec3 pos) {
    Tint(Manager::EffectManager::Instance().ShowEffect(FireworksName(), pos, kFireworksLifeTime));
}

void MusicEffects::Tint(Engine::Transform* effect) {
    // The colour is drawn even when the pool had nothing to give, so the random sequence does
    // not depend on how full the pools are.
    Engine::Color32 tempColor = Game::Utils::ColorUtil::GetNoteColor().ToColor32();
    if (effect)
        Engine::ParticleSystem::SetStartColorInChildren(*effect->sceneObject(),
                                                        Engine::Color(tempColor));
}

}  // namespace Game::Main::View
