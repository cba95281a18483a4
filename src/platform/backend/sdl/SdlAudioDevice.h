#pragma once

#include "platform/audio/SilentSink.h"

namespace Engine {

class Mixer;

// The sound card: pulls 256-frame stereo blocks at 48 kHz from the mixer on SDL's audio thread.
// Without a device the app runs silent, having said so once; a silent sink then pulls the mixer
// in the card's stead, as it does when the card stops calling back mid-run, so sounds still start
// and end and their clips are freed.
//
// Threading: constructed and destroyed on the main thread; SDL's audio thread runs Callback,
// which goes through the sink so that it and the sink never mix at the same time. The device is
// closed before the sink goes, so no callback outlives it.
class SdlAudioDevice {
  public:
    explicit SdlAudioDevice(Mixer& mixer);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool open() const { return device_ != 0; }

  private:
    static void Callback(void* user, unsigned char* stream, int bytes);
    SilentSink sink_;
    unsigned device_ = 0;
    bool subsystem_ = false;  // this device started SDL's audio, so it alone may stop it
};

}  // namespace Engine
