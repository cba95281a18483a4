#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// Streams the mixer's output (48 kHz stereo float) into a 16-bit PCM WAV file, for headless runs
// that a test or a person listens to afterwards. The header's sizes are brought up to date at
// every flush of the buffer, so a run that dies mid-way still leaves a readable file holding
// everything up to the last flush; Close makes it exact.
class WavWriter {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    // Frames held before a write to disk; the buffer is allocated once, at Open.
    static constexpr int kBufferFrames = 16384;
    // The RIFF size field counts everything after itself (36 header bytes and the data), so a
    // file holds at most this many frames: about 6 h 12 min.
    static constexpr std::uint32_t kMaxFrames = (0xFFFFFFFFu - 36u) / (kChannels * 2);

    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    // Creates or truncates the file and writes an empty header. False when it cannot be created;
    // a writer that is already open is closed first.
    bool Open(const std::string& path);
    // Appends interleaved stereo frames, clamped to [-1, 1] (NaN counts as silence) and rounded
    // to the nearest 16-bit step. False when not open, after a failed write, or when the file
    // would outgrow what a WAV header can describe; nothing more is written then.
    bool Write(const float* stereo, int frames);
    // Flushes and patches the header. False when anything went wrong since Open (the file is
    // then incomplete). Safe to call twice.
    bool Close();

    bool IsOpen() const { return file_ != nullptr; }
    std::uint32_t FramesWritten() const { return frames_; }
    // The errno of the first failure since Open (EFBIG when the data would outgrow the header),
    // 0 when nothing failed.
    int error() const { return error_; }

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    bool Flush();
    bool WriteHeader();
    void Fail(int error = errno);

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<std::uint8_t> buffer_;
    std::size_t buffered_ = 0;
    std::uint32_t frames_ = 0;
    std::uint32_t bytesOnDisk_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace Engine
