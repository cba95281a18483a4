#include "platform/audio/OggDecoder.h"

// The header's stdio callbacks would be unused statics here: the stream is read from memory.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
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
// otherwise what is wrong. vorbisfile decodes whatever prefix it is given and skips over
// damage, so a cut or damaged file is caught here.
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

// The file in memory, read through vorbisfile's callbacks.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

std::size_t ReadMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto& file = *static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    const std::size_t items = std::min(count, (file.bytes.size() - file.at) / size);
    std::memcpy(out, file.bytes.data() + file.at, items * size);
    file.at += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto& file = *static_cast<MemoryFile*>(source);
    const auto size = static_cast<ogg_int64_t>(file.bytes.size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(file.at);
    else if (whence == SEEK_END)
        base = size;
    else if (whence != SEEK_SET)
        return -1;
    // Compared without forming base + offset, which a wild offset would overflow.
    if (offset < -base || offset > size - base) return -1;
    file.at = static_cast<std::size_t>(base + offset);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryFile*>(source)->at);
}

std::string OpenError(int code) {
    switch (code) {
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis stream";
        case OV_EBADHEADER:
            return "a damaged Vorbis header";
        case OV_EVERSION:
            return "an unsupported Vorbis version";
        default:
            return "a stream the Vorbis decoder cannot open (error " + std::to_string(code) + ")";
    }
}

std::string ReadError(long code) {
    // The page walk has already refused garbage and damaged pages, so a hole is a page missing
    // from the sequence.
    if (code == OV_HOLE) return "a missing page (a gap in the stream)";
    return "a decoding error (error " + std::to_string(code) + ")";
}

std::string Minutes(double frames, long rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", frames / static_cast<double>(rate) / 60.0);
    return text;
}

std::string TooLong() {
    return "too long (a clip holds at most " + std::to_string(OggDecoder::kMaxMinutes) +
           " minutes of 48 kHz stereo)";
}

// Most frames a stream at `rate` may decode to, so that neither its samples nor the resampled
// clip's exceed kMaxSamples.
std::int64_t MaxFrames(int channels, long rate) {
    const std::int64_t frames = OggDecoder::kMaxSamples / channels;
    return rate >= AudioClip::kSampleRate ? frames : frames * rate / AudioClip::kSampleRate;
}

// As the clip keeps it, or as float for the resampler.
template <typename Sample>
Sample Store(float s) {
    if constexpr (std::is_same_v<Sample, float>)
        return s;
    else
        return AudioClip::Quantise(s);
}

// Every sample of the stream, interleaved, read a chunk at a time; empty with `error` set on a
// decoding error or when the stream runs past maxFrames. Room for the claimed length is made up
// front (it is within maxFrames), so an honest stream is decoded without a reallocation. A stream
// at the mixer's rate is decoded straight to 16 bits, so a long song never exists as float.
template <typename Sample>
std::vector<Sample> DecodeAll(OggVorbis_File& vorbis, int channels, std::int64_t claimedFrames,
                              std::int64_t maxFrames, std::string& error) {
    const auto width = static_cast<std::size_t>(channels);
    const auto maxSamples = static_cast<std::size_t>(maxFrames) * width;
    std::vector<Sample> samples;
    if (claimedFrames > 0) samples.reserve(static_cast<std::size_t>(claimedFrames) * width);
    for (;;) {
        float** pcm = nullptr;
        const long frames = ov_read_float(&vorbis, &pcm, kChunkFrames, nullptr);
        if (frames == 0) break;
        if (frames < 0) {
            error = ReadError(frames);
            return {};
        }
        const std::size_t at = samples.size();
        const std::size_t needed = at + static_cast<std::size_t>(frames) * width;
        if (needed > maxSamples) {
            error = TooLong();
            return {};
        }
        // Doubling, but never past the cap, so a stream near it cannot ask for twice as much.
        if (needed > samples.capacity())
            samples.reserve(std::min(std::max(needed, 2 * samples.capacity()), maxSamples));
        samples.resize(needed);
        Sample* out = samples.data() + at;
        if (width == 1) {
            for (long i = 0; i < frames; ++i)
                out[i] = Store<Sample>(pcm[0][i]);
        } else {
            for (long i = 0; i < frames; ++i) {
                out[2 * i] = Store<Sample>(pcm[0][i]);
                out[2 * i + 1] = Store<Sample>(pcm[1][i]);
            }
        }
    }
    // A stream that held less than it claimed gives the unused room back.
    if (samples.size() != samples.capacity()) samples.shrink_to_fit();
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

    MemoryFile file{bytes};
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    OggVorbis_File vorbis;
    // A failed open clears the decoder itself; only an open one is ours to clear.
    if (const int code = ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks); code != 0) {
        error = OpenError(code);
        return nullptr;
    }
    struct Clear {
        OggVorbis_File& vorbis;
        ~Clear() { ov_clear(&vorbis); }
    } clear{vorbis};

    // Each link of a chain has its own channels and rate; nothing we ship is made as one.
    if (const long links = ov_streams(&vorbis); links != 1) {
        error = std::to_string(links) + " chained streams (one is played)";
        return nullptr;
    }
    const vorbis_info* info = ov_info(&vorbis, 0);
    const int channels = info->channels;
    const long rate = info->rate;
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
    // The length the last page declares; a stream may still hold more, which decoding stops at.
    const std::int64_t maxFrames = MaxFrames(channels, rate);
    const ogg_int64_t claimed = ov_pcm_total(&vorbis, -1);
    if (claimed > maxFrames) {
        error =
            TooLong() + ": it claims " + Minutes(static_cast<double>(claimed), rate) + " minutes";
        return nullptr;
    }

    if (rate == AudioClip::kSampleRate) {
        auto pcm = DecodeAll<std::int16_t>(vorbis, channels, claimed, maxFrames, error);
        if (!error.empty()) return nullptr;
        if (pcm.empty()) {
            error = "no samples";
            return nullptr;
        }
        return AudioClip::FromPcm16(name, channels, std::move(pcm));
    }
    auto samples = DecodeAll<float>(vorbis, channels, claimed, maxFrames, error);
    if (!error.empty()) return nullptr;
    if (samples.empty()) {
        error = "no samples";
        return nullptr;
    }
    samples =
        Resampler::Resample(samples, channels, static_cast<int>(rate), AudioClip::kSampleRate);
    return AudioClip::FromSamples(name, channels, samples);
}

std::shared_ptr<const AudioClip> OggDecoder::Decode(std::span<const std::uint8_t> bytes,
                                                    const std::string& name) {
    std::string ignored;
    return Decode(bytes, name, ignored);
}

}  // namespace Engine
