#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assetc/audio/Pcm.h"

namespace Assetc {

// Ogg Vorbis at quality 5. The stream serial comes from the clip's name instead of a random
// number, so the same samples always give the same bytes.
class OggEncoder {
  public:
    static std::vector<std::uint8_t> Encode(const Pcm& pcm, const std::string& name);
    // Samples back out of an encoded clip, as the engine will see them. False if it is broken.
    static bool Decode(const std::vector<std::uint8_t>& ogg, Pcm& out);
};

}  // namespace Assetc
