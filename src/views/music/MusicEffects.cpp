/*
 * Spawns the tinted touch effects from pools. InitPools has to run first, registering one pool per
 * template under the same names that the two create methods later ask for. Each create method
 * shows a pooled effect at the given point for its fixed lifetime and passes the result, which may
 * be null, to Tint.
 */
#include "views/music/MusicEffects.h"

#include <array>
#include <string>

#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/fx/ParticleSystem.h"
#include "services/EffectManager.h"
#include "services/GamePoolManager.h"
#include "utils/ColorUtil.h"

namespace Game::Main::View {

namespace {

// Pool names, made once: the trail spawns one every frame.
const std::string& FireworksName() {
    static const std::string name = MusicEffects::efcFireworksName;
    return name;
}
const std::string& NoteName(int k) {
    // A larger NOTE_NUM needs another entry here, or the added places hold empty names.
    static const std::array<std::string, MusicEffects::NOTE_NUM> names = {
        std::string(MusicEffects::efcNoteName) + "1", std::string(MusicEffects::efcNoteName) + "2",
        std::string(MusicEffects::efcNoteName) + "3"};
    // k counts from 1 and is not checked, so callers must stay within 1 to NOTE_NUM.
    return names[static_cast<std::size_t>(k - 1)];
}

void InitPool(Engine::Transform* effects, const std::string& name) {
    Engine::Transform* templ = effects->Find(name);
    if (!templ) {
        Engine::Log::Error("music effects: no template \"" + name + "\"; that effect is left out");
        return;
    }
    Manager::GamePoolManager::Instance().InitTemplatePool(name, templ, 1, 120, 100, 10);
}

}  // namespace

void MusicEffects::InitPools(Engine::Transform* effects, bool withNotes) {
    if (!effects) return;
    // Hides the templates themselves; only pooled effects should be seen.
    effects->sceneObject()->SetActive(false);
    InitPool(effects, FireworksName());
    if (!withNotes) return;
    for (int n = 1; n <= NOTE_NUM; ++n)
        InitPool(effects, NoteName(n));
}

void MusicEffects::CreateNoteEffect(Engine::Vec3 pos) {
    // NoteName accepts 1 to 3, so this relies on Range leaving out its upper end, 4.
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
