#pragma once

#include <cstdint>

namespace Engine {

class AudioClip;

// One change to a voice, sent from the main thread to the audio thread. Fixed size and trivially
// copyable so it fits the lock-free ring; the clip is a plain pointer the main thread keeps alive.
struct MixerCommand {
    enum class Type : std::uint8_t { Start, Stop, SetLoop, SetVolume, SetPosition };

    std::uint64_t seq = 0;  // acknowledged by the audio thread once applied
    std::uint64_t frame = 0;
    const AudioClip* clip = nullptr;
    float volume = 1.0f;
    std::uint16_t voice = 0;
    Type type = Type::Stop;
    bool loop = false;
};

}  // namespace Engine
