/*
 * Checks gzip packing and unpacking against each other, against zlib and against the gzip command
 * line tool. Small builders at the top make repeatable inputs: fixed seeds for noise, a repeated
 * phrase for compressible data. One parameterized suite packs its inputs and expects them back
 * unchanged; the other feeds damaged or foreign bytes and expects false plus an empty output.
 * Tests that need the external tool skip themselves when the shell cannot find it, and exchange
 * data with it through temporary files.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/device/Gzip.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// A given seed yields the same bytes on every run, as the output of mt19937 is set by the
// standard; only the low eight bits of a draw are kept.
Bytes Random(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng());
    return out;
}

Bytes Repetitive(std::size_t n) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>("plinky "[i % 7]);
    return out;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool HaveGzipTool() {
    return std::system("command -v gzip >/dev/null 2>&1") == 0;
}

// The process id keeps test processes running at the same time from touching one another's files;
// the name separates files within one process.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::path(::testing::TempDir()) /
           ("plinky_gzip_" + std::to_string(::getpid()) + "_" + name);
}

void WriteFile(const std::filesystem::path& path, const Bytes& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

struct RoundTripCase {
    const char* name;
    Bytes data;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class GzipRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(GzipRoundTrip, DecodesToTheOriginalAndIsAGzipMember) {
    const Bytes& data = GetParam().data;
    Bytes packed = Engine::GzipCompress(data);
    ASSERT_GE(packed.size(), 18u);  // header + trailer
    EXPECT_EQ(packed[0], 0x1F);
    EXPECT_EQ(packed[1], 0x8B);
    EXPECT_EQ(packed[2], 0x08);  // deflate
    // Starts non-empty so that leftover content would show, above all for the empty input, where
    // the decoder must clear it.
    Bytes out{0xEE};
    ASSERT_TRUE(Engine::GzipDecompress(packed, out));
    EXPECT_EQ(out, data);
}

TEST_P(GzipRoundTrip, GunzipAcceptsTheOutput) {
    if (!HaveGzipTool()) GTEST_SKIP() << "no gzip tool on this machine";
    const Bytes& data = GetParam().data;
    auto gz = TempFile(std::string(GetParam().name) + ".gz");
    auto plain = TempFile(std::string(GetParam().name) + ".out");
    WriteFile(gz, Engine::GzipCompress(data));
    EXPECT_EQ(std::system(("gzip -t '" + gz.string() + "'").c_str()), 0);
    ASSERT_EQ(std::system(("gzip -dc '" + gz.string() + "' > '" + plain.string() + "'").c_str()),
              0);
    EXPECT_EQ(ReadFile(plain), data);
    std::filesystem::remove(gz);
    std::filesystem::remove(plain);
}

INSTANTIATE_TEST_SUITE_P(Inputs, GzipRoundTrip,
                         ::testing::Values(RoundTripCase{"empty", {}},
                                           RoundTripCase{"small", Text("hello, plinky")},
                                           RoundTripCase{"random1mb", Random(1 << 20, 7)},
                                           RoundTripCase{"repetitive1mb", Repetitive(1 << 20)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gzip, CompressibleDataShrinks) {
    Bytes data = Repetitive(1 << 20);
    // One mebibyte must pack into fewer than 10485 bytes, which the seven-byte repeat allows.
    EXPECT_LT(Engine::GzipCompress(data).size(), data.size() / 100);
}

TEST(Gzip, ReadsWhatGzipWrites) {
    if (!HaveGzipTool()) GTEST_SKIP() << "no gzip tool on this machine";
    Bytes data = Random(5000, 3);
    auto plain = TempFile("named.bin");
    WriteFile(plain, data);
    // Keeps the file name and time stamp in the header, which we must skip over.
    ASSERT_EQ(std::system(("gzip -f -N '" + plain.string() + "'").c_str()), 0);
    // gzip replaces its input with a .gz file, so only that one is left to delete.
    auto gz = std::filesystem::path(plain.string() + ".gz");
    Bytes packed = ReadFile(gz);
    ASSERT_GT(packed.size(), 3u);
    EXPECT_NE(packed[3] & 0x08, 0);  // FNAME flag set
    Bytes out;
    ASSERT_TRUE(Engine::GzipDecompress(packed, out));
    EXPECT_EQ(out, data);
    std::filesystem::remove(gz);
}

TEST(Gzip, ConcatenatedMembersAreJoined) {
    Bytes a = Text("first "), b = Text("second");
    Bytes out;
    ASSERT_TRUE(
        Engine::GzipDecompress(Concat(Engine::GzipCompress(a), Engine::GzipCompress(b)), out));
    EXPECT_EQ(out, Concat(a, b));
}

struct BadCase {
    const char* name;
    Bytes data;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// Part text, part noise, so the deflate body spans many bytes.
Bytes Member() {
    return Engine::GzipCompress(Concat(Repetitive(2000), Random(1000, 5)));
}

// n may be anything up to the size; beyond it, resize would append zeros.
Bytes Prefix(Bytes data, std::size_t n) {
    data.resize(n);
    return data;
}

// Counts from 1 for the last byte, so fromEnd must lie between 1 and the size. The last eight
// bytes of a member are the CRC-32 and then the length: 8 hits the first CRC byte, 4 the first
// length byte, and 20 falls in the deflate body.
Bytes Flipped(Bytes data, std::size_t fromEnd) {
    data[data.size() - fromEnd] ^= 0x01;
    return data;
}

Bytes ZlibStream() {
    Bytes data = Text("a zlib stream, not gzip");
    // Holds the buffer capacity going in and the number of bytes written coming out, hence the
    // resize below.
    uLongf size = compressBound(data.size());
    Bytes out(size);
    compress(out.data(), &size, data.data(), data.size());
    out.resize(size);
    return out;
}

class GzipRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(GzipRejects, ReturnsFalseWithNothingDecoded) {
    // Preloaded so the test shows that failure empties the output, even when a first member was
    // sound and only the bytes after it are wrong.
    Bytes out{1, 2, 3};
    EXPECT_FALSE(Engine::GzipDecompress(GetParam().data, out));
    EXPECT_TRUE(out.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, GzipRejects,
    ::testing::Values(BadCase{"empty", {}}, BadCase{"plainText", Text("just some text, no gzip")},
                      BadCase{"zlibNotGzip", ZlibStream()},
                      BadCase{"headerOnly", Prefix(Member(), 10)},
                      BadCase{"crcFlipped", Flipped(Member(), 8)},
                      BadCase{"lengthFlipped", Flipped(Member(), 4)},
                      BadCase{"bodyFlipped", Flipped(Member(), 20)},
                      BadCase{"trailingGarbage", Concat(Member(), Text("xyz"))},
                      BadCase{"trailingZeros", Concat(Member(), Bytes(4, 0))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gzip, EveryTruncationIsRejected) {
    Bytes packed = Member();
    // Starts at zero bytes and stops one short of the full member, so the intact data is not among
    // the cuts.
    for (std::size_t n = 0; n < packed.size(); ++n) {
        // An exact-size copy, so a read past the cut would show under the sanitizers.
        Bytes cut(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(n));
        Bytes out;
        EXPECT_FALSE(Engine::GzipDecompress(cut, out)) << "cut at " << n;
        EXPECT_TRUE(out.empty());
    }
}
