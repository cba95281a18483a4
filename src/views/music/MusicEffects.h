#pragma once

#include <string>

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

    // Pool names, made once: the trail spawns one every frame. k is 1 to NOTE_NUM.
    static const std::string& FireworksName();
    static const std::string& NoteName(int k);
    // pos is on the UI camera's world plane, where the pooled effects are drawn.
    static void CreateNoteEffect(Engine::Vec3 pos);
    static void CreateFireworksEffect(Engine::Vec3 pos);

  private:
    static void Tint(Engine::Transform* effect);
};

}  // namespace Game::Main::View
