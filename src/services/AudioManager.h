#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipPreloader.h"
#include "platform/loop/AsyncOperation.h"
#include "platform/render/Camera.h"
#include "services/AudioPlayer.h"

namespace Game::Manager {

// All the app's sound: one looping music channel for songs, 30 shared channels taken in turn for
// one-shot effects, and dedicated channels that objects ask for and keep. Main thread only; clips
// a screen preloads are decoded on the clip cache's own worker thread, which Shutdown joins on
// the way out.
class AudioManager : public Game::Core::Singleton<AudioManager> {
  public:
    static constexpr int SOUNDS_PLAYER_NUM = 30;
    static constexpr int AUDIO_PLAYER_NUM = 15;

    bool playMusic = true;
    bool playSound = true;
    std::string musicName;
    std::string pathName = "Audio/";
    std::unordered_map<std::string, double> playTimes;
    std::vector<std::shared_ptr<AudioPlayer>> audioSources;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::AudioSource> musicPlayer;
    std::array<std::unique_ptr<AudioPlayer>, SOUNDS_PLAYER_NUM> soundsPlayers;
    int curSoundsPlayerIndex = 0;

    AudioManager();

    // Decodes the named clips off the main thread, so their first play does not stall a frame.
    // Done once each has decoded or failed (a failure is logged once; its plays stay silent).
    std::shared_ptr<const Engine::AsyncOperation> PreloadClips(
        const std::vector<std::string>& names);
    // Frees a decoded clip the screen no longer needs (its songs are tens of megabytes each).
    void ReleaseClip(const std::string& name);
    void PlayMusic(const std::string& name);
    void StopMusic();
    void SetMusicVolume(float val);
    void PlaySound(std::string_view name, int priority);
    std::shared_ptr<AudioPlayer> CreateAudioPlayer();
    void PlayAudio(std::string_view name, bool isLoop, const std::shared_ptr<AudioPlayer>& player);
    void StopAudio(const std::shared_ptr<AudioPlayer>& player);
    void RemoveAudio(const std::shared_ptr<AudioPlayer>& player);
    void Clear();
    // The way out: waits for a decode the clip worker is running and ends the worker, since the
    // service itself is never destroyed. Clips asked for afterwards decode when first played.
    void Shutdown();

  private:
    std::shared_ptr<const Engine::AudioClip> LoadAudioClip(const std::string& name);
    Engine::AudioSource* AddSource();
    float lastMusicVolume_ = -1.0f;
    // Every clip by name: preloaded, or decoded on its first play.
    Engine::ClipPreloader clips_;
};

}  // namespace Game::Manager
