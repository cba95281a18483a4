/*
 * Writes recordings to a temporary folder and reads them back with a small independent RIFF
 * parser, so the writer is judged by the bytes on disk. The tests cover the header fields, the
 * conversion from float to 16-bit, buffering over many uneven writes, empty files and refused
 * calls. A last test asks the sox tool, where installed, for its own reading of the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/WavWriter.h"

using Engine::WavWriter;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number of up to four bytes, starting from the highest: 0x80 0xBB gives
// 0xBB80, or 48000. The checked at() throws past the end, so a truncated file fails the test.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b.at(at + static_cast<std::size_t>(i));
    return v;
}

// Needs four bytes from at onwards; there is no range check.
std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return {b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4};
}

// What a WAV reader would take from the file: walks the RIFF chunks rather than trusting fixed
// offsets, and insists every size agrees with the bytes actually there.
struct Wav {
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0, byteRate = 0;
    std::vector<std::int16_t> samples;
};

// Uses EXPECT throughout because the fatal ASSERT macros only work in functions that return void.
// Faults are recorded against the running test and parsing goes on.
Wav Parse(const std::vector<std::uint8_t>& b) {
    Wav wav;
    EXPECT_GE(b.size(), 12u);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    // The RIFF size leaves out its own 8-byte tag and size field, so a 44-byte file says 36.
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    bool sawData = false;
    // Goes on only while a whole 8-byte chunk header is left.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = Tag(b, at);
        const std::uint32_t size = Le(b, at + 4, 4);
        EXPECT_LE(at + 8 + size, b.size()) << id;
        if (id == "fmt ") {
            wav.format = static_cast<int>(Le(b, at + 8, 2));
            wav.channels = static_cast<int>(Le(b, at + 10, 2));
            wav.rate = Le(b, at + 12, 4);
            wav.byteRate = Le(b, at + 16, 4);
            wav.blockAlign = static_cast<int>(Le(b, at + 20, 2));
            wav.bits = static_cast<int>(Le(b, at + 22, 2));
        } else if (id == "data") {
            sawData = true;
            // The cast restores the sign: 0xFFFF becomes -1.
            for (std::size_t i = 0; i + 1 < size; i += 2)
                wav.samples.push_back(static_cast<std::int16_t>(Le(b, at + 8 + i, 2)));
        }
        // RIFF chunks are padded to an even length, and the size field does not count the pad
        // byte: a 5-byte chunk advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    EXPECT_TRUE(sawData);
    return wav;
}

// Gives each test its own folder, named by process id and test name so that tests running in
// parallel do not share files, and removes it afterwards.
class WavWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("plinky-wav-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        path_ = (folder_ / "out.wav").string();
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    std::string path_;
};

}  // namespace

TEST_F(WavWriterTest, HeaderDescribes48kStereo16Bit) {
    WavWriter writer;
    ASSERT_TRUE(writer.Open(path_));
    const std::vector<float> frames(2 * 300, 0.25f);
    ASSERT_TRUE(writer.Write(frames.data(), 300));
    ASSERT_TRUE(writer.Close());

    const auto bytes = ReadBytes(path_);
    // The header is 12 bytes of RIFF, 24 of format chunk and 8 of data chunk header; each stereo
    // frame then adds two 16-bit samples, 1244 bytes in all.
    EXPECT_EQ(bytes.size(), 44u + 300 * 4);
    const Wav wav = Parse(bytes);
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 48000u);
    EXPECT_EQ(wav.byteRate, 48000u * 4);
    EXPECT_EQ(wav.blockAlign, 4);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.samples.size(), 600u);
}

TEST_F(WavWriterTest, SamplesAreClampedAndRounded) {
    struct Case {
        float in;
        std::int16_t out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The scale is 32767 in both directions, so -1.0 gives -32767 and -32768 is not reached.
    // Values just either side of half a step check the rounding: 0.4 of a step gives 0, 0.6 gives
    // 1.
    const Case cases[] = {
        {0.0f, 0},         {1.0f, 32767},     {-1.0f, -32767},     {1.5f, 32767},
        {-7.0f, -32767},   {inf, 32767},      {-inf, -32767},      {nan, 0},
        {0.5f, 16384},     {-0.5f, -16384},  // 16383.5 rounds away from zero
        {0.4f / 32767, 0}, {0.6f / 32767, 1}, {-0.6f / 32767, -1}, {100.2f / 32767, 100},
    };
    std::vector<float> in;
    for (const Case& c : cases)
        in.push_back(c.in);
    // Write takes whole stereo frames, so an odd count would need a filler sample; the loop at the
    // end compares only the real cases.
    if (in.size() % 2) in.push_back(0.0f);

    WavWriter writer;
    ASSERT_TRUE(writer.Open(path_));
    ASSERT_TRUE(writer.Write(in.data(), static_cast<int>(in.size() / 2)));
    ASSERT_TRUE(writer.Close());

    const Wav wav = Parse(ReadBytes(path_));
    ASSERT_EQ(wav.samples.size(), in.size());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(wav.samples[i], cases[i].out) << "input " << cases[i].in;
}

// Many uneven writes across several buffer flushes arrive whole and in order, and the header is
// already valid for what is on disk before Close.
TEST_F(WavWriterTest, LongStreamsSurviveFlushesAndAreReadableBeforeClose) {
    WavWriter writer;
    ASSERT_TRUE(writer.Open(path_));
    // Three full buffers and a remainder, so that Close still has something to flush.
    const int total = 3 * WavWriter::kBufferFrames + 1234;
    std::vector<float> block;
    int written = 0;
    // Block sizes run 1, 4, 13, 40, 121, 364, 72 and so on, never above 1021, so blocks do not
    // line up with the buffer.
    for (int size = 1; written < total; size = size * 3 % 1021 + 1) {
        const int frames = std::min(size, total - written);
        block.clear();
        for (int i = 0; i < frames; ++i) {
            const int n = written + i;
            // Dividing by the writer's scale makes each sample come back as the integer it started
            // from. Opposite signs and different periods make swapped channels or lost and
            // repeated frames show up.
            block.push_back(static_cast<float>(n % 32000) / 32767.0f);
            block.push_back(-static_cast<float>(n % 17000) / 32767.0f);
        }
        ASSERT_TRUE(writer.Write(block.data(), frames));
        written += frames;
    }
    // Counts accepted frames, including those still in the buffer.
    EXPECT_EQ(writer.FramesWritten(), static_cast<std::uint32_t>(total));

    const Wav partial = Parse(ReadBytes(path_));
    // Only the full buffers have reached the disk; the last 1234 frames wait for Close. Parse also
    // checks that the sizes in the header match this shorter file.
    EXPECT_EQ(partial.samples.size(), 3u * WavWriter::kBufferFrames * 2);

    ASSERT_TRUE(writer.Close());
    const Wav wav = Parse(ReadBytes(path_));
    ASSERT_EQ(wav.samples.size(), static_cast<std::size_t>(total) * 2);
    for (int n = 0; n < total; ++n) {
        ASSERT_EQ(wav.samples[2 * static_cast<std::size_t>(n)], n % 32000) << n;
        ASSERT_EQ(wav.samples[2 * static_cast<std::size_t>(n) + 1], -(n % 17000)) << n;
    }
}

TEST_F(WavWriterTest, EmptyRecordingIsAValidFile) {
    {
        WavWriter writer;
        ASSERT_TRUE(writer.Open(path_));
    }  // closed by the destructor
    const auto bytes = ReadBytes(path_);
    EXPECT_EQ(bytes.size(), 44u);
    EXPECT_TRUE(Parse(bytes).samples.empty());
}

TEST_F(WavWriterTest, ReportsWhatItCannotDo) {
    WavWriter writer;
    const float frame[2] = {0.1f, 0.2f};
    EXPECT_FALSE(writer.Write(frame, 1));  // not open
    // Open does not create missing folders, and a failed attempt leaves the writer closed but able
    // to open another path.
    EXPECT_FALSE(writer.Open((folder_ / "missing" / "out.wav").string()));
    EXPECT_FALSE(writer.IsOpen());
    ASSERT_TRUE(writer.Open(path_));
    EXPECT_FALSE(writer.Write(frame, -1));
    EXPECT_FALSE(writer.Write(nullptr, 1));
    // The refused writes have neither closed the writer nor made Close report failure.
    EXPECT_TRUE(writer.Close());
}

TEST_F(WavWriterTest, SoxReadsTheFile) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    WavWriter writer;
    ASSERT_TRUE(writer.Open(path_));
    const std::vector<float> frames(2 * 4800, 0.1f);
    ASSERT_TRUE(writer.Write(frames.data(), 4800));
    ASSERT_TRUE(writer.Close());
    const std::string info = (folder_ / "info.txt").string();
    // Error output goes into the same file, so whatever sox says is there to print if a check
    // below fails.
    ASSERT_EQ(std::system(("sox --i '" + path_ + "' > '" + info + "' 2>&1").c_str()), 0);
    std::ifstream in(info);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("Channels       : 2"), std::string::npos) << text;
    EXPECT_NE(text.find("Sample Rate    : 48000"), std::string::npos) << text;
    EXPECT_NE(text.find("16-bit"), std::string::npos) << text;
    EXPECT_NE(text.find("4800 samples"), std::string::npos) << text;
}
