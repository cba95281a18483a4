// Streams made to hurt the decoder: headers that lie about their sizes, lengths no clip has,
// chains of streams and a page left out. Each must end in a refusal with a reason, never a crash,
// a leak or a huge allocation (the sanitizer build watches for the first two).
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/OggDecoder.h"
#include "support/OggTestEncoder.h"

using Engine::OggDecoder;

namespace {

std::vector<std::uint8_t> ReadFixture(const std::string& name) {
    const auto path = std::filesystem::path(PLINKY_SOURCE_DIR) / "tests/audio/fixtures" / name;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A Vorbis stream of the given shape holding at least `frames` frames of silence, as one-byte
// packets that are each a long block with every channel unused: almost no bytes for a lot of
// sound. Pages carry the true position, except the last, which claims `claimedFrames`, so the
// stream can say it is far longer or far shorter than it is.
std::vector<std::uint8_t> SilentStream(int channels, int rate, std::int64_t frames,
                                       std::int64_t claimedFrames, int serial = 4321) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        ADD_FAILURE() << "libvorbis refused " << channels << " channels at " << rate;
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<std::uint8_t> out;
    OggTestEncoder::WriteHeaders(dsp, comment, stream, out);
    ogg_page page;

    // Audio packet, mode 1 (the long block), long windows either side; then no channel's floor
    // is used, so nothing else is read. The first block only primes the overlap.
    std::uint8_t silence = 0x0E;
    const std::int64_t step = vorbis_info_blocksize(&info, 1) / 2;
    const std::int64_t packets = frames / step + 2;
    for (std::int64_t i = 0; i < packets; ++i) {
        ogg_packet packet{};
        packet.packet = &silence;
        packet.bytes = 1;
        packet.e_o_s = i + 1 == packets;
        packet.granulepos = packet.e_o_s ? claimedFrames : i * step;
        packet.packetno = 3 + i;
        if (i == 0) {
            EXPECT_EQ(vorbis_packet_blocksize(&info, &packet), vorbis_info_blocksize(&info, 1));
        }
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page))
            OggTestEncoder::AppendPage(page, out);
    }
    while (ogg_stream_flush(&stream, &page))
        OggTestEncoder::AppendPage(page, out);

    ogg_stream_clear(&stream);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Where each page of a well-formed stream starts, and the end.
std::vector<std::size_t> PageStarts(const std::vector<std::uint8_t>& ogg) {
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    while (at < ogg.size()) {
        starts.push_back(at);
        std::size_t size = 27 + ogg[at + 26];
        for (std::size_t i = 0; i < ogg[at + 26]; ++i)
            size += ogg[at + 27 + i];
        at += size;
    }
    starts.push_back(at);
    return starts;
}

std::vector<float> Tone(int frames, int rate) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        samples.push_back(0.3f * static_cast<float>(std::sin(6.2831853 * 440.0 * i / rate)));
    return samples;
}

}  // namespace

// Headers that declare more comments, longer comments or a longer vendor string than their packet
// holds, or a codebook that does not decode. Each is a complete stream of intact pages, so only
// the Vorbis decoder can catch them.
class DamagedHeaderTest : public testing::TestWithParam<const char*> {};

TEST_P(DamagedHeaderTest, IsRefusedWithAReason) {
    const auto bytes = ReadFixture(GetParam());
    ASSERT_FALSE(bytes.empty()) << GetParam();
    std::string error;
    EXPECT_EQ(OggDecoder::Decode(bytes, "clip", error), nullptr);
    EXPECT_EQ(error, "a damaged Vorbis header");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedHeaderTest,
                         testing::Values("codebook-leak.ogg", "comment-count.ogg",
                                         "comment-count-segv.ogg", "comment-length.ogg",
                                         "vendor-length.ogg"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(OggDecoderDamageTest, SilentStreamDecodesWhenItsLengthIsHonest) {
    // The control for the two below: the same kind of stream, telling the truth.
    const auto clip = OggDecoder::Decode(SilentStream(1, 8000, 8000, 8000), "clip");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frames(), 48000u);
    for (std::int16_t s : clip->samples())
        ASSERT_EQ(s, 0);
}

TEST(OggDecoderDamageTest, StreamClaimingHoursIsRefusedBeforeDecoding) {
    // Three hours of 48 kHz stereo would be 4 GB of samples. Ten seconds held spread over more
    // than one page, so the first page's position gives the true start.
    const std::int64_t threeHours = 3LL * 3600 * 48000;
    std::string error;
    EXPECT_EQ(OggDecoder::Decode(SilentStream(2, 48000, 480000, threeHours), "clip", error),
              nullptr);
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
    EXPECT_NE(error.find("claims 180.0 minutes"), std::string::npos) << error;
}

TEST(OggDecoderDamageTest, StreamHoldingMoreThanItClaimsIsStoppedAtTheLimit) {
    // Claims one second and holds 21 minutes at 8 kHz mono: few bytes, but more than ten minutes
    // of 48 kHz stereo once resampled.
    std::string error;
    EXPECT_EQ(OggDecoder::Decode(SilentStream(1, 8000, 21 * 60 * 8000, 8000), "clip", error),
              nullptr);
    EXPECT_EQ(error.find("too long"), 0u) << error;
    EXPECT_EQ(error.find("claims"), std::string::npos) << error;
}

TEST(OggDecoderDamageTest, ChainedStreamsAreRefused) {
    // A mono 48 kHz stream followed by a stereo 8 kHz one: the second would not fit the first's
    // frames.
    auto chained = OggTestEncoder::Encode(Tone(4800, 48000), 1, 48000);
    ASSERT_NE(OggDecoder::Decode(chained, "clip"), nullptr);
    const auto second = SilentStream(2, 8000, 8000, 8000, 77);
    chained.insert(chained.end(), second.begin(), second.end());
    std::string error;
    EXPECT_EQ(OggDecoder::Decode(chained, "clip", error), nullptr);
    EXPECT_EQ(error, "2 chained streams (one is played)");
}

TEST(OggDecoderDamageTest, StreamWithAPageLeftOutIsRefused) {
    // Every page that is left is intact, so only the gap in their sequence numbers shows.
    auto ogg = SilentStream(1, 48000, 60 * 48000, 60 * 48000);
    ASSERT_NE(OggDecoder::Decode(ogg, "clip"), nullptr);
    const auto starts = PageStarts(ogg);
    ASSERT_GE(starts.size(), 6u);
    const std::size_t middle = starts.size() / 2;
    ogg.erase(ogg.begin() + static_cast<long>(starts[middle]),
              ogg.begin() + static_cast<long>(starts[middle + 1]));
    std::string error;
    EXPECT_EQ(OggDecoder::Decode(ogg, "clip", error), nullptr);
    EXPECT_EQ(error, "a missing page (a gap in the stream)");
}
