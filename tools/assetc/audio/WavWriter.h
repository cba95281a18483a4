#pragma once

#include <filesystem>

#include "assetc/audio/Pcm.h"

namespace Assetc {

// 32-bit float WAV of a clip as it went into the encoder, kept in the work folder so a person
// can listen to it or run it through sox.
class WavWriter {
  public:
    static bool Write(const std::filesystem::path& path, const Pcm& pcm);
};

}  // namespace Assetc
