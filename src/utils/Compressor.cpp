/*
 * Passes byte arrays to the engine's gzip functions and turns a decoding failure into a log
 * warning rather than an error for the caller.
 */
#include "utils/Compressor.h"

#include <string>

#include "platform/device/Gzip.h"
#include "platform/device/Log.h"

namespace Game::Utils {

std::vector<std::uint8_t> Compressor::Compress(std::span<const std::uint8_t> bytes) {
    return Engine::GzipCompress(bytes);
}

std::vector<std::uint8_t> Compressor::Uncompress(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    if (!Engine::GzipDecompress(bytes, out)) {
        // The count logged is the size of the compressed input.
        Engine::Log::Warning("Compressor: " + std::to_string(bytes.size()) +
                             " bytes are not valid gzip data; nothing decoded");
    }
    return out;
}

}  // namespace Game::Utils
