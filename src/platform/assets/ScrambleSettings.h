#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Configuration text assets are stored with one byte flipped so they do not read as plain text
// inside an archive. The asset compiler and the engine's loader share these settings; changing
// them means rebuilding every configuration archive.
namespace Engine::ScrambleSettings {

// Index of the byte that is changed.
inline constexpr std::size_t kPosition = 5;
// What that byte is combined with by exclusive or; never zero, or nothing would change.
inline constexpr std::uint8_t kKey = 0x5c;
static_assert(kKey != 0);

// Scrambles plain bytes and restores scrambled ones (the operation is its own inverse). Contents
// too short to have a byte at kPosition stay as they are.
inline void Scramble(std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > kPosition) bytes[kPosition] ^= kKey;
}

}  // namespace Engine::ScrambleSettings
