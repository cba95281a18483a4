/*
 * Turns float samples into 16-bit PCM bytes in a memory buffer and appends that buffer to the file
 * whenever it is full. Each flush writes the data first and then rewrites the header at the start
 * from the count of bytes written, so the header does not run ahead of the data. The first failure
 * is remembered and stops all further output until the next Open.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

namespace Engine {

namespace {

constexpr std::size_t kHeaderSize = 44;
constexpr std::uint32_t kBytesPerFrame = WavWriter::kChannels * 2;
static_assert(WavWriter::kMaxFrames == (0xFFFFFFFFu - (kHeaderSize - 8)) / kBytesPerFrame);

void PutLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
    PutLe16(p, static_cast<std::uint16_t>(v));
    PutLe16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

std::array<std::uint8_t, kHeaderSize> MakeHeader(std::uint32_t dataBytes) {
    std::array<std::uint8_t, kHeaderSize> h{};
    std::uint8_t* p = h.data();
    std::copy_n("RIFF", 4, p);
    // The RIFF size leaves out its own 8-byte preamble: one full buffer of 65536 data bytes gives
    // 36 + 65536 = 65572.
    PutLe32(p + 4, static_cast<std::uint32_t>(kHeaderSize - 8) + dataBytes);
    std::copy_n("WAVEfmt ", 8, p + 8);
    PutLe32(p + 16, 16);  // size of the fmt chunk
    PutLe16(p + 20, 1);   // integer PCM
    PutLe16(p + 22, WavWriter::kChannels);
    PutLe32(p + 24, WavWriter::kSampleRate);
    PutLe32(p + 28, WavWriter::kSampleRate * kBytesPerFrame);
    PutLe16(p + 32, kBytesPerFrame);
    PutLe16(p + 34, 16);
    std::copy_n("data", 4, p + 36);
    PutLe32(p + 40, dataBytes);
    return h;
}

// Symmetric scale, so +1 and -1 land on +32767 and -32767.
std::int16_t ToPcm16(float sample) {
    // Only NaN differs from itself; it has to go before lround, whose result for NaN is
    // unspecified.
    if (!(sample == sample)) return 0;
    const float clamped = sample < -1.0f ? -1.0f : (sample > 1.0f ? 1.0f : sample);
    // Halves round away from zero: 0.5 becomes 16383.5 and is stored as 16384.
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

}  // namespace

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const std::string& path) {
    // Must come before the resets below, which would drop samples the previous file still has
    // buffered.
    Close();
    buffered_ = 0;
    frames_ = 0;
    bytesOnDisk_ = 0;
    failed_ = false;
    error_ = 0;
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_) {
        Fail();
        return false;
    }
    buffer_.resize(static_cast<std::size_t>(kBufferFrames) * kBytesPerFrame);
    if (!WriteHeader()) Fail();
    return !failed_;
}

bool WavWriter::Write(const float* stereo, int frames) {
    if (!file_ || failed_ || frames < 0 || (!stereo && frames > 0)) return false;
    // Subtracting on the right avoids the wrap that frames_ + frames could have. The limit also
    // keeps the loop bound below within an int: 1073741814 frames make 2147483628 samples.
    if (static_cast<std::uint32_t>(frames) > kMaxFrames - frames_) {
        Fail(EFBIG);
        return false;
    }
    for (int i = 0; i < frames * kChannels; ++i) {
        // A full buffer waits here until another sample needs the room. If the flush fails,
        // frames_ is not advanced, though part of this call may already be on disk.
        if (buffered_ == buffer_.size() && !Flush()) return false;
        PutLe16(buffer_.data() + buffered_, static_cast<std::uint16_t>(ToPcm16(stereo[i])));
        buffered_ += 2;
    }
    frames_ += static_cast<std::uint32_t>(frames);
    return true;
}

bool WavWriter::Close() {
    if (!file_) return true;
    const bool ok = Flush() && !failed_;
    // release() gives up ownership first, so FileCloser cannot close the file a second time.
    if (std::fclose(file_.release()) != 0) Fail();
    return ok && !failed_;
}

// Keeps the first failure's errno; a failure that set none counts as an I/O error.
void WavWriter::Fail(int error) {
    if (!failed_) error_ = error != 0 ? error : EIO;
    failed_ = true;
}

// Writes the buffer, then brings the header up to date with what is on disk.
bool WavWriter::Flush() {
    if (failed_) return false;
    const std::size_t count = buffered_;
    // Cleared before the write, so a failed block is dropped and not retried.
    buffered_ = 0;
    if (std::fwrite(buffer_.data(), 1, count, file_.get()) != count) {
        Fail();
        return false;
    }
    bytesOnDisk_ += static_cast<std::uint32_t>(count);
    if (!WriteHeader()) Fail();
    return !failed_;
}

bool WavWriter::WriteHeader() {
    const auto header = MakeHeader(bytesOnDisk_);
    // The last seek returns to the end so the next flush appends instead of overwriting samples;
    // fflush then hands data and header to the system.
    const bool ok = std::fseek(file_.get(), 0, SEEK_SET) == 0 &&
                    std::fwrite(header.data(), 1, header.size(), file_.get()) == header.size() &&
                    std::fseek(file_.get(), 0, SEEK_END) == 0 && std::fflush(file_.get()) == 0;
    return ok;
}

}  // namespace Engine
