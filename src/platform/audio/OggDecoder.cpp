#include "platform/audio/OggDecoder.h"

// The implementation lives in the linked stb library; only the declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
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

// Size of the valid page at the start of bytes, or 0 with the reason in `error` when there is
// none (cut short, not a page, or failing its checksum). `at` is where bytes start in the file.
std::size_t PageSize(std::span<const std::uint8_t> bytes, std::size_t at, std::string& error) {
    auto fail = [&](const char* what) {
        error = what + (" at byte " + std::to_string(at));
        return std::size_t{0};
    };
    if (std::memcmp(bytes.data(), "OggS", std::min<std::size_t>(bytes.size(), 4)) != 0) {
        if (at != 0) return fail("not an Ogg page");
        error = "not an Ogg stream";
        return 0;
    }
    if (bytes.size() < kPageHeaderSize || bytes.size() < kPageHeaderSize + bytes[26])
        return fail("cut short");
    if (bytes[4] != 0) return fail("an unknown Ogg version");
    const std::size_t segments = bytes[26];
    std::size_t size = kPageHeaderSize + segments;
    for (std::size_t i = 0; i < segments; ++i)
        size += bytes[kPageHeaderSize + i];
    if (bytes.size() < size) return fail("cut short");
    const auto page = bytes.first(size);
    if (PageCrc(page) != ReadLe32(page.data() + 22)) return fail("a damaged page (checksum)");
    return size;
}

// Empty when bytes are whole, intact pages from first to last and the last one ends the stream;
// otherwise what is wrong. stb_vorbis decodes whatever prefix it is given without complaint, so
// a cut file is caught here.
std::string CheckPages(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return "an empty file";
    const std::size_t total = bytes.size();
    bool ended = false;
    std::string error;
    while (!bytes.empty()) {
        const std::size_t size = PageSize(bytes, total - bytes.size(), error);
        if (size == 0) return error;
        ended = (bytes[5] & kEndOfStreamFlag) != 0;
        bytes = bytes.subspan(size);
    }
    return ended ? std::string() : "cut short: the stream never ends";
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
                                                    const std::string& name, std::string& error) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "larger than 2 GiB";
        return nullptr;
    }
    error = CheckPages(bytes);
    if (!error.empty()) return nullptr;
    int code = 0;
    VorbisHandle vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr));
    if (!vorbis) {
        error = "not an Ogg Vorbis stream (stb_vorbis error " + std::to_string(code) + ")";
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    const int channels = info.channels;
    const auto rate = static_cast<long long>(info.sample_rate);
    if (channels < 1 || channels > 2) {
        error = std::to_string(channels) + " channels (only mono and stereo are played)";
        return nullptr;
    }
    if (rate < kMinSampleRate || rate > kMaxSampleRate) {
        error = "a sample rate of " + std::to_string(rate) + " Hz (" +
                std::to_string(kMinSampleRate) + " to " + std::to_string(kMaxSampleRate) +
                " are played)";
        return nullptr;
    }

    std::vector<float> samples = DecodeAll(vorbis.get(), channels);
    if (int decodeError = stb_vorbis_get_error(vorbis.get()); decodeError != VORBIS__no_error) {
        error = "a decoding error (stb_vorbis error " + std::to_string(decodeError) + ")";
        return nullptr;
    }
    if (samples.empty()) {
        error = "no samples";
        return nullptr;
    }
    if (rate != AudioClip::kSampleRate)
        samples =
            Resampler::Resample(samples, channels, static_cast<int>(rate), AudioClip::kSampleRate);
    return AudioClip::FromSamples(name, channels, std::move(samples));
}

std::shared_ptr<const AudioClip> OggDecoder::Decode(std::span<const std::uint8_t> bytes,
                                                    const std::string& name) {
    std::string ignored;
    return Decode(bytes, name, ignored);
}

}  // namespace Engine
