#include "platform/audio/OggDecoder.h"

// The implementation lives in the linked stb library; only the declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/audio/Resampler.h"

namespace Engine {

namespace {

constexpr std::size_t kPageHeaderSize = 27;
constexpr std::uint8_t kEndOfStreamFlag = 0x04;
constexpr int kChunkFrames = 4096;

// Ogg's page checksum: CRC-32 with polynomial 0x04c11db7, unreflected, initial value 0.
const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

std::uint32_t ReadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The page's checksum, computed with its own checksum field read as zero.
std::uint32_t PageCrc(std::span<const std::uint8_t> page) {
    const auto& table = CrcTable();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

// Size of the valid page at the start of bytes, or 0 when there is none (cut short, not a page,
// or failing its checksum).
std::size_t PageSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kPageHeaderSize || std::memcmp(bytes.data(), "OggS", 4) != 0 ||
        bytes[4] != 0)
        return 0;
    const std::size_t segments = bytes[26];
    if (bytes.size() < kPageHeaderSize + segments) return 0;
    std::size_t size = kPageHeaderSize + segments;
    for (std::size_t i = 0; i < segments; ++i)
        size += bytes[kPageHeaderSize + i];
    if (bytes.size() < size) return 0;
    const auto page = bytes.first(size);
    return PageCrc(page) == ReadLe32(page.data() + 22) ? size : 0;
}

// True when bytes are whole, intact pages from first to last and the last one ends the stream.
// stb_vorbis decodes whatever prefix it is given without complaint, so a cut file is caught here.
bool IsCompleteOgg(std::span<const std::uint8_t> bytes) {
    bool ended = false;
    while (!bytes.empty()) {
        const std::size_t size = PageSize(bytes);
        if (size == 0) return false;
        ended = (bytes[5] & kEndOfStreamFlag) != 0;
        bytes = bytes.subspan(size);
    }
    return ended;
}

struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};
using VorbisHandle = std::unique_ptr<stb_vorbis, VorbisCloser>;

std::vector<float> DecodeAll(stb_vorbis* vorbis, int channels) {
    std::vector<float> samples;
    std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames * channels));
    for (;;) {
        const int frames = stb_vorbis_get_samples_float_interleaved(vorbis, channels, chunk.data(),
                                                                    static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * channels);
    }
    return samples;
}

}  // namespace

std::shared_ptr<const AudioClip> OggDecoder::Decode(std::span<const std::uint8_t> bytes,
                                                    const std::string& name) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX) || !IsCompleteOgg(bytes)) return nullptr;
    int error = 0;
    VorbisHandle vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
    if (!vorbis) return nullptr;
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    const int channels = info.channels;
    const auto rate = static_cast<long long>(info.sample_rate);
    if (channels < 1 || channels > 2 || rate < kMinSampleRate || rate > kMaxSampleRate)
        return nullptr;

    std::vector<float> samples = DecodeAll(vorbis.get(), channels);
    if (stb_vorbis_get_error(vorbis.get()) != VORBIS__no_error || samples.empty()) return nullptr;
    if (rate != AudioClip::kSampleRate)
        samples =
            Resampler::Resample(samples, channels, static_cast<int>(rate), AudioClip::kSampleRate);
    return AudioClip::FromSamples(name, channels, std::move(samples));
}

}  // namespace Engine
