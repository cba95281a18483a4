#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Game::Utils {

// Byte arrays to their gzip form and back.
class Compressor {
  public:
    Compressor() = delete;

    // A standard gzip member holding all of bytes.
    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bytes);
    // The decoded bytes. Data that is not gzip, is cut short or fails its checksum gives an empty
    // array and one warning in the log; callers that must tell that apart from an empty original
    // should not store empty originals.
    static std::vector<std::uint8_t> Uncompress(std::span<const std::uint8_t> bytes);
};

}  // namespace Game::Utils
