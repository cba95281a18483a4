/*
 * Checks OggDecoder on streams built in the tests themselves: synthesised tones go through
 * OggTestEncoder, and the bytes reach the decoder whole, cut, damaged or padded. Vorbis is lossy,
 * so an accepted clip is judged by its channel count, frame count and correlation with the
 * expected tone, not sample by sample. A refusal shows as a null clip, and the overload with a
 * third argument also gives the reason as text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/OggDecoder.h"
#include "support/OggTestEncoder.h"

using Engine::AudioClip;
using Engine::OggDecoder;

namespace {

// Each channel its own tone, so swapped or mixed channels show.
std::vector<float> Tones(int channels, int rate, int frames) {
    // Interleaved: two channels give frame 0 left, frame 0 right, frame 1 left and so on, with 440
    // Hz on the left and 660 Hz on the right.
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(0.4f * static_cast<float>(std::sin(2.0 * std::numbers::pi *
                                                                 (440.0 + 220.0 * c) * i / rate)));
    return samples;
}

// Correlation of one channel of the clip with a tone at the clip's rate.
double CorrelationWithTone(const AudioClip& clip, int channel, double hz) {
    // Dividing by both energies makes loudness drop out, so a tone at 0.4 still scores close to 1.
    // Phase does count: at 440 Hz a shift of about 27 frames, a quarter period, brings the score
    // near 0. A silent channel gives NaN, which fails every comparison below.
    double dot = 0, clipEnergy = 0, toneEnergy = 0;
    for (std::size_t i = 0; i < clip.frames(); ++i) {
        const double tone =
            std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / AudioClip::kSampleRate);
        // Frame 10 of channel 1 in a stereo clip is sample 21.
        const double s = clip.sample(i * static_cast<std::size_t>(clip.channels()) +
                                     static_cast<std::size_t>(channel));
        dot += s * tone;
        clipEnergy += s * s;
        toneEnergy += tone * tone;
    }
    return dot / std::sqrt(clipEnergy * toneEnergy);
}

std::shared_ptr<const AudioClip> Decode(const std::vector<std::uint8_t>& bytes) {
    return OggDecoder::Decode(bytes, "clip");
}

}  // namespace

TEST(OggDecoderTest, MonoAtMixerRateKeepsItsLengthAndSound) {
    const auto ogg = OggTestEncoder::Encode(Tones(1, 48000, 24000), 1, 48000);
    const auto clip = OggDecoder::Decode(ogg, "sound_touch");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "sound_touch");
    EXPECT_EQ(clip->channels(), 1);
    // Vorbis codes in blocks, so an exact count shows that no padding from the last block is left
    // in the clip.
    EXPECT_EQ(clip->frames(), 24000u);
    EXPECT_GT(CorrelationWithTone(*clip, 0, 440.0), 0.99);
}

TEST(OggDecoderTest, StereoAt44100IsResampledAndKeepsItsChannels) {
    const auto ogg = OggTestEncoder::Encode(Tones(2, 44100, 44100), 2, 44100);
    const auto clip = Decode(ogg);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    // One second in, one second out: 44100 frames at 44100 Hz become 48000 at the mixer's rate.
    EXPECT_EQ(clip->frames(), 48000u);
    // Tones at the original frequencies, now measured at 48 kHz: a wrong rate would smear them.
    EXPECT_GT(CorrelationWithTone(*clip, 0, 440.0), 0.99);
    EXPECT_GT(CorrelationWithTone(*clip, 1, 660.0), 0.99);
    // Both tones fit whole cycles into the second, so they cancel out here. An equal mix of the
    // two channels would score about 0.71.
    EXPECT_LT(std::abs(CorrelationWithTone(*clip, 0, 660.0)), 0.05);
}

TEST(OggDecoderTest, RefusesChannelCountsAndRatesItDoesNotSupport) {
    EXPECT_EQ(Decode(OggTestEncoder::Encode(Tones(3, 48000, 4800), 3, 48000)), nullptr);
    // Not 6: libvorbisenc leaks while setting up a 5.1 encoder, which fails the sanitizer build.
    EXPECT_EQ(Decode(OggTestEncoder::Encode(Tones(8, 48000, 4800), 8, 48000)), nullptr);
    EXPECT_EQ(Decode(OggTestEncoder::Encode(Tones(1, 4000, 4000), 1, 4000)), nullptr);
}

TEST(OggDecoderTest, StreamWithoutSamplesIsRefused) {
    const auto ogg = OggTestEncoder::Encode({}, 1, 48000);
    // Headers are still written, so this is a different case from an empty file.
    ASSERT_FALSE(ogg.empty());
    EXPECT_EQ(Decode(ogg), nullptr);
}

TEST(OggDecoderTest, WhatIsNotOggVorbisIsRefused) {
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {'O', 'g', 'g', 'S'},
        {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '},
        std::vector<std::uint8_t>(4096, 0xAB),
        // A sound Ogg page whose stream is some other codec.
        OggTestEncoder::EncodeForeignPacket(
            {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0, 0, 0x80, 0xBB, 0, 0, 0, 0, 0}),
    };
    for (std::size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(Decode(inputs[i]), nullptr) << "input " << i;
}

TEST(OggDecoderTest, FileCutAtAnyPointIsRefused) {
    const auto ogg = OggTestEncoder::Encode(Tones(2, 44100, 8000), 2, 44100);
    // Without this, a decoder that refused everything would pass the loop below.
    ASSERT_NE(Decode(ogg), nullptr);
    // Every length from nothing to one byte short, page boundaries and header interiors included.
    for (std::size_t size = 0; size < ogg.size(); ++size) {
        // Exactly the bytes kept, so a read past the cut lands outside the allocation.
        const std::vector<std::uint8_t> cut(ogg.begin(), ogg.begin() + static_cast<long>(size));
        // Stops at the first bad length instead of reporting thousands.
        ASSERT_EQ(Decode(cut), nullptr) << "cut at " << size << " of " << ogg.size();
    }
}

TEST(OggDecoderTest, DamagedOrPaddedFileIsRefused) {
    const auto ogg = OggTestEncoder::Encode(Tones(1, 48000, 8000), 1, 48000);
    auto damaged = ogg;
    // One flipped bit is enough: each Ogg page carries a checksum over its header and body.
    damaged[damaged.size() / 2] ^= 0x10;
    EXPECT_EQ(Decode(damaged), nullptr);
    auto padded = ogg;
    // The stream itself is complete, so only a look past its last page finds these bytes.
    padded.insert(padded.end(), 100, 0);
    EXPECT_EQ(Decode(padded), nullptr);
}

// The reason names the fault, so a log line can tell a cut file from one that is not Ogg at all.
TEST(OggDecoderTest, EachRefusalSaysWhy) {
    const auto ogg = OggTestEncoder::Encode(Tones(1, 48000, 8000), 1, 48000);
    // An Ogg page has 27 fixed header bytes, the last being the segment count, then one length
    // byte per segment, then the body. A 30-byte body in one segment makes 27 + 1 + 30 = 58.
    const std::size_t firstPage = 27 + ogg[26] + [&] {
        std::size_t body = 0;
        for (std::size_t i = 0; i < ogg[26]; ++i)
            body += ogg[27 + i];
        return body;
    }();
    auto damaged = ogg;
    damaged[damaged.size() / 2] ^= 0x10;
    auto padded = ogg;
    padded.insert(padded.end(), 100, 0);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        // Matched as a substring, so texts ending in "at byte " leave the offset open.
        std::string expected;
    } cases[] = {
        {"empty", {}, "an empty file"},
        {"a WAV file",
         {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E'},
         "not an Ogg stream"},
        {"two bytes", {'h', 'i'}, "not an Ogg stream"},
        {"a capture pattern alone", {'O', 'g', 'g', 'S'}, "cut short at byte 0"},
        {"cut mid-page",
         {ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 2)},
         "cut short at byte "},
        {"cut after a page",
         {ogg.begin(), ogg.begin() + static_cast<long>(firstPage)},
         "cut short: the stream never ends"},
        {"damaged", damaged, "a damaged page (checksum) at byte "},
        {"padded", padded, "not an Ogg page at byte " + std::to_string(ogg.size())},
        {"another codec",
         OggTestEncoder::EncodeForeignPacket(
             {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0, 0, 0x80, 0xBB, 0, 0, 0, 0, 0}),
         "not an Ogg Vorbis stream"},
        {"three channels", OggTestEncoder::Encode(Tones(3, 48000, 4800), 3, 48000),
         "3 channels (only mono and stereo are played)"},
        {"4 kHz", OggTestEncoder::Encode(Tones(1, 4000, 4000), 1, 4000),
         "a sample rate of 4000 Hz"},
        {"no samples", OggTestEncoder::Encode({}, 1, 48000), "no samples"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so an earlier reason cannot satisfy a later one.
        std::string error;
        EXPECT_EQ(OggDecoder::Decode(c.bytes, "clip", error), nullptr) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << c.what << ": \"" << error << "\" lacks \"" << c.expected << "\"";
    }
    // Starts non-empty to show that a successful decode clears it.
    std::string error = "stale";
    EXPECT_NE(OggDecoder::Decode(ogg, "clip", error), nullptr);
    EXPECT_EQ(error, "");
}
