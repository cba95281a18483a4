#include "services/AudioManager.h"

#include <algorithm>

#include "platform/assets/BuiltinResources.h"
#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/Scene.h"
#include "platform/trace/EventTrace.h"

namespace Game::Manager {
namespace {

std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n\f\v";
    std::size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

const std::string& ClipName(const Engine::AudioSource& s) {
    static const std::string none;
    return s.clip() ? s.clip()->name() : none;
}

// Straight to the engine log: a missing sound is worth knowing in every build. The decoder's
// reason (the file and what is wrong with it) follows the name.
void ReportMissingClip(const std::string& name, const std::string& reason) {
    Engine::Log::Error("无法找到该音频文件：" + name + (reason.empty() ? "" : " (" + reason + ")"));
}

}  // namespace

AudioManager::AudioManager()
    : clips_(
          [](const std::string& path, std::string& error) {
              return Engine::BuiltinResources::LoadAudioClip(path, error);
          },
          ReportMissingClip) {
    camera = Engine::Camera::main();
    if (!camera) return;  // the start scene always has one; without it there is no channel
    musicPlayer = AddSource();
    musicPlayer->SetLoop(true);
    for (auto& p : soundsPlayers)
        p = std::make_unique<AudioPlayer>(AddSource());
}

Engine::AudioSource* AudioManager::AddSource() {
    return camera->sceneObject()->AddComponent<Engine::AudioSource>();
}

std::shared_ptr<const Engine::AudioClip> AudioManager::LoadAudioClip(const std::string& name) {
    return clips_.Get(name, pathName);
}

std::shared_ptr<const Engine::AsyncOperation> AudioManager::PreloadClips(
    const std::vector<std::string>& names) {
    std::vector<std::string> wanted;
    wanted.reserve(names.size());
    for (const auto& raw : names) {
        std::string name(Trim(raw));
        if (name.empty()) continue;
        // A name that is no resource path fails before any file is read; failing it here keeps
        // its log lines on the main thread, at the frame that asked.
        if (!Engine::BuiltinResources::IsValidPath(pathName + name)) LoadAudioClip(name);
        wanted.push_back(std::move(name));
    }
    return clips_.Preload(wanted, pathName);
}

void AudioManager::ReleaseClip(const std::string& name) {
    clips_.Drop(name);
}

void AudioManager::PlayMusic(const std::string& name) {
    musicName = name;
    if (!playMusic || !musicPlayer) return;
    if (musicPlayer->clip() && musicPlayer->clip()->name() == musicName) {
        if (musicPlayer->isPlaying()) return;
        musicPlayer->Play();
        Engine::EventTrace::Emit("audio.music", [&] {
            return nlohmann::json{{"clip", musicName}};
        });
        return;
    }
    auto clip = LoadAudioClip(name);
    if (!clip) {
        // A song that cannot be had is silence, not the previous song going on under its name.
        musicPlayer->Stop();
        return;
    }
    if (musicPlayer->clip() != clip) musicPlayer->SetClip(clip);
    musicPlayer->Play();
    Engine::EventTrace::Emit("audio.music", [&] { return nlohmann::json{{"clip", musicName}}; });
}

void AudioManager::StopMusic() {
    if (musicPlayer) musicPlayer->Stop();
}

void AudioManager::SetMusicVolume(float val) {
    if (!musicPlayer) return;
    musicPlayer->SetVolume(val);
    if (musicPlayer->volume() != lastMusicVolume_) {
        lastMusicVolume_ = musicPlayer->volume();
        Engine::EventTrace::Emit("audio.volume", [&] {
            return nlohmann::json{{"value", lastMusicVolume_}};
        });
    }
}

void AudioManager::PlaySound(std::string_view rawName, int priority) {
    std::string name(Trim(rawName));
    if (name.empty() || !playSound) return;
    double now = Engine::Time::time();
    auto last = playTimes.find(name);
    if (last != playTimes.end() && now - last->second <= 0.1) return;
    playTimes[name] = now;
    auto clip = LoadAudioClip(name);
    if (!clip || !soundsPlayers[0]) return;
    for (int step = 1; step <= SOUNDS_PLAYER_NUM; ++step) {
        int i = (curSoundsPlayerIndex + step) % SOUNDS_PLAYER_NUM;
        AudioPlayer& p = *soundsPlayers[static_cast<std::size_t>(i)];
        Engine::AudioSource* s = p.source.Get();
        if (!s) continue;
        if (s->clip() && s->isPlaying() && p.priority > priority) continue;
        curSoundsPlayerIndex = i;
        s->SetClip(clip);
        p.priority = priority;
        s->Play();
        Engine::EventTrace::Emit("audio.sound", [&] {
            return nlohmann::json{{"clip", name}, {"channel", i}};
        });
        return;
    }
}

std::shared_ptr<AudioPlayer> AudioManager::CreateAudioPlayer() {
    for (auto& p : audioSources)
        if (!p->inUse) {
            p->inUse = true;
            return p;
        }
    if (!camera) return std::make_shared<AudioPlayer>(nullptr);  // inert: no carrier for sources
    auto p = std::make_shared<AudioPlayer>(AddSource());
    p->inUse = true;
    audioSources.push_back(p);
    return p;
}

void AudioManager::PlayAudio(std::string_view rawName, bool isLoop,
                             const std::shared_ptr<AudioPlayer>& player) {
    std::string name(Trim(rawName));
    if (!playSound) return;
    auto clip = name.empty() ? nullptr : LoadAudioClip(name);
    if (!player || !player->source || !player->inUse) return;
    if (std::find(audioSources.begin(), audioSources.end(), player) == audioSources.end()) return;
    if (!clip) {
        // The sound asked for cannot be had: silence, not a loop started earlier going on for
        // ever because nobody stops what it no longer hears.
        if (player->source->isPlaying()) StopAudio(player);
        return;
    }
    player->source->SetClip(clip);
    player->source->SetLoop(isLoop);
    player->source->Play();
    Engine::EventTrace::Emit("audio.play", [&] {
        return nlohmann::json{{"clip", name}, {"loop", isLoop}};
    });
}

void AudioManager::StopAudio(const std::shared_ptr<AudioPlayer>& player) {
    if (!player || !player->source) return;
    Engine::EventTrace::Emit("audio.stop", [&] {
        return nlohmann::json{{"clip", ClipName(*player->source)},
                              {"loop", player->source->loop()}};
    });
    player->source->Stop();
}

void AudioManager::RemoveAudio(const std::shared_ptr<AudioPlayer>& player) {
    if (!player || !player->source) return;
    player->inUse = false;
    player->source->SetClip(nullptr);
    if (static_cast<int>(audioSources.size()) <= AUDIO_PLAYER_NUM) return;
    std::erase(audioSources, player);
    Engine::DestroyImmediate(player->source.Get());
}

void AudioManager::Shutdown() {
    clips_.Shutdown();
}

void AudioManager::Clear() {
    if (musicPlayer) musicPlayer->SetClip(nullptr);
    for (auto& p : soundsPlayers)
        if (p && p->source) p->source->SetClip(nullptr);
    // The next screen preloads its own list after this, and a song decodes to several megabytes,
    // so nothing of the old screen is kept, not even the clip the worker is decoding right now.
    clips_.Clear();
    for (auto it = audioSources.rbegin(); it != audioSources.rend(); ++it) {
        Engine::AudioSource* s = (*it)->source.Get();
        if (!s) continue;
        s->SetClip(nullptr);
        Engine::DestroyImmediate(s);
    }
    audioSources.clear();
}

}  // namespace Game::Manager
