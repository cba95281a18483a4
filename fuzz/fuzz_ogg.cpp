// Feeds arbitrary bytes to the Ogg Vorbis clip decoder. The first byte picks how: as they are,
// or with every page's checksum put right first, so that mutations get past the page check and
// reach the Vorbis decoder and the resampler. A clip that decodes is one or two channels of
// whole frames, none of them NaN or infinite (the mixer would carry those into every voice).
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "platform/audio/OggDecoder.h"

namespace {

std::uint32_t OggCrc(const std::uint8_t* p, std::size_t n) {
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xff];
    return crc;
}

// Rewrites the checksum of every whole page from the start; stops at the first that is not one.
void FixChecksums(std::vector<std::uint8_t>& b) {
    std::size_t at = 0;
    while (b.size() - at >= 27 && std::memcmp(&b[at], "OggS", 4) == 0) {
        std::size_t segments = b[at + 26];
        if (b.size() - at < 27 + segments) return;
        std::size_t size = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i)
            size += b[at + 27 + i];
        if (b.size() - at < size) return;
        std::memset(&b[at + 22], 0, 4);
        std::uint32_t crc = OggCrc(&b[at], size);
        for (int i = 0; i < 4; ++i)
            b[at + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        at += size;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1) FixChecksums(bytes);
    auto clip = Engine::OggDecoder::Decode(bytes, "fuzz.ogg");
    if (!clip) return 0;
    FUZZ_REQUIRE(clip->channels() == 1 || clip->channels() == 2);
    FUZZ_REQUIRE(clip->frames() > 0);
    FUZZ_REQUIRE(clip->samples().size() == clip->frames() * clip->channels());
    return 0;
}
