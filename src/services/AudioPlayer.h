#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/scene/Ref.h"

namespace Game::Manager {

// One audio channel of the audio service. Holders keep it by shared pointer; once the service
// is cleared its source is gone and the channel is inert.
class AudioPlayer {
  public:
    explicit AudioPlayer(Engine::AudioSource* s) : source(s) {}

    Engine::Ref<Engine::AudioSource> source;
    int priority = 0;
    bool inUse = false;
};

}  // namespace Game::Manager
