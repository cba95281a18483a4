/*
 * Opens SDL's default audio output and lets its callback thread pull stereo float frames through
 * the sink, which stands between the card and the mixer. Each failed step logs a warning and
 * leaves device_ at 0.
 */
#include "platform/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <string>

#include "platform/audio/Mixer.h"
#include "platform/device/Log.h"

namespace Engine {

SdlAudioDevice::SdlAudioDevice(Mixer& mixer) : sink_(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no sound: ") + SDL_GetError());
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 256;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // With no changes allowed, SDL converts for hardware that differs, so Callback can count on
    // two floats a frame.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Warning(std::string("no sound device; running silent: ") + SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL's audio thread: nothing here allocates, locks or logs.
void SdlAudioDevice::Callback(void* user, unsigned char* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    // A stereo frame is 8 bytes: 2048 bytes make 256 frames.
    int frames = bytes / static_cast<int>(2 * sizeof(float));
    self->sink_.Pull(reinterpret_cast<float*>(stream), frames);
}

}  // namespace Engine
