#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Transform.h"

namespace Game::Main::View {

// The touch effects the music activities share: a fireworks trail for fingers off the buttons
// and three note bursts for the buttons, each spawn tinted with a fresh note colour.
class MusicEffects {
  public:
    static constexpr int NOTE_NUM = 3;
    static constexpr const char* efcFireworksName = "EfcFireworks";
    static constexpr const char* efcNoteName = "EfcNote";
    static constexpr float kNoteLifeTime = 1.8f;
    static constexpr float kFireworksLifeTime = 1.0f;

    // Registers the pools from the templates under effects ("EfcFireworks", and "EfcNote1" to
    // "EfcNote3" when withNotes); a missing template is logged and its pool left out.
    static void InitPools(Engine::Transform* effects, bool withNotes);
    // pos is on the UI camera's world plane, where the pooled effects are drawn.
    static void CreateNoteEffect(Engine::Vec3 pos);
    static void CreateFireworksEffect(Engine::Vec3 pos);

  private:
    static void Tint(Engine::Transform* effect);
};

}  // namespace Game::Main::View
