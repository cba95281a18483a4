/*
 * Round-trips data through the gzip compressor, then feeds it damaged input. The fixture counts
 * logged warnings through a sink, so a test can demand silence on good data and one warning per
 * bad buffer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/Log.h"
#include "utils/Compressor.h"

using Game::Utils::Compressor;
using Bytes = std::vector<std::uint8_t>;

namespace {

class CompressorWarnings : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Log::SetEchoToStderr(false);
        sink = Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view) {
            if (level == Engine::LogLevel::Warning) ++warnings;
        });
    }
    void TearDown() override {
        Engine::Log::RemoveSink(sink);
        Engine::Log::SetEchoToStderr(true);
    }
    int warnings = 0;
    int sink = 0;
};

// The pattern repeats every 251 bytes, so 4000 bytes give the compressor repeats to find.
Bytes Sample() {
    Bytes b;
    for (int i = 0; i < 4000; ++i)
        b.push_back(static_cast<std::uint8_t>(i * 7 % 251));
    return b;
}

}  // namespace

TEST_F(CompressorWarnings, RoundTripsQuietly) {
    for (const Bytes& data : {Bytes{}, Bytes{42}, Sample()}) {
        Bytes packed = Compressor::Compress(data);
        ASSERT_GE(packed.size(), 2u);
        EXPECT_EQ(packed[0], 0x1F);
        EXPECT_EQ(packed[1], 0x8B);
        EXPECT_EQ(Compressor::Uncompress(packed), data);
    }
    EXPECT_EQ(warnings, 0);
}

TEST_F(CompressorWarnings, BadDataGivesAnEmptyArrayAndOneWarning) {
    Bytes packed = Compressor::Compress(Sample());
    // Dropping five bytes removes the four-byte gzip length field and the last CRC byte.
    Bytes truncated(packed.begin(), packed.end() - 5);
    Bytes badCrc = packed;
    // The trailer is a four-byte CRC and a four-byte length, so size - 6 lands inside the CRC.
    badCrc[badCrc.size() - 6] ^= 0x40;
    const std::string text = "not gzip at all";
    for (const Bytes& bad : {Bytes(text.begin(), text.end()), truncated, badCrc, Bytes{}}) {
        int before = warnings;
        EXPECT_TRUE(Compressor::Uncompress(bad).empty());
        EXPECT_EQ(warnings - before, 1);
    }
}
