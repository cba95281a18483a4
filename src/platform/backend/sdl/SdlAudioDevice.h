#pragma once

namespace Engine {

class Mixer;

// The sound card: pulls 256-frame stereo blocks at 48 kHz from the mixer on SDL's audio thread.
// Without a device the app runs silent, having said so once.
class SdlAudioDevice {
  public:
    explicit SdlAudioDevice(Mixer& mixer);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool open() const { return device_ != 0; }

  private:
    static void Callback(void* user, unsigned char* stream, int bytes);
    Mixer& mixer_;
    unsigned device_ = 0;
    bool subsystem_ = false;  // this device started SDL's audio, so it alone may stop it
};

}  // namespace Engine
