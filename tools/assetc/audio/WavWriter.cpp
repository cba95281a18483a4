/*
 * Writes a clip as a 44-byte header followed by raw float samples, with every number put out byte
 * by byte.
 */
#include "assetc/audio/WavWriter.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace Assetc {
namespace {

// Shifting gives the low byte first, as WAV needs, whatever the byte order of the host.
void Put32(std::ofstream& out, std::uint32_t v) {
    const char bytes[] = {static_cast<char>(v), static_cast<char>(v >> 8),
                          static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    out.write(bytes, 4);
}

void Put16(std::ofstream& out, std::uint16_t v) {
    const char bytes[] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

}  // namespace

bool WavWriter::Write(const std::filesystem::path& path, const Pcm& pcm) {
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 4);
    const auto channels = static_cast<std::uint16_t>(pcm.channels);
    out.write("RIFF", 4);
    // This size leaves out the first 8 bytes of the file. Ten stereo frames make 80 data bytes, so
    // 116 is written.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 3);  // IEEE float
    Put16(out, channels);
    Put32(out, Pcm::kSampleRate);
    Put32(out, Pcm::kSampleRate * channels * 4u);
    Put16(out, static_cast<std::uint16_t>(channels * 4));
    Put16(out, 32);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (float s : pcm.samples) {
        std::uint32_t bits = 0;
        static_assert(sizeof bits == sizeof s);
        std::memcpy(&bits, &s, sizeof bits);
        Put32(out, bits);
    }
    // Stream errors stick, so this one check covers a failed open as well as any failed write.
    return static_cast<bool>(out);
}

}  // namespace Assetc
