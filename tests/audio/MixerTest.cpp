#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "audio/MixerTestClips.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoftLimiter.h"
#include "support/TestEngine.h"

using namespace Engine;
using namespace MixerTest;

namespace {

// The expected level is the amplitude over the square root of two: 0.5 gives 0.3536 and 0.25 gives
// 0.1768. A mono clip ignores ampRight and must come out at ampLeft's level on both sides.
struct SineCase {
    int channels;
    float ampLeft, ampRight;
    double rmsLeft, rmsRight;
};

class MixerSineTest : public ::testing::TestWithParam<SineCase> {};

TEST_P(MixerSineTest, ClipAppearsAtItsLevelOnTheRightChannels) {
    const SineCase& c = GetParam();
    Mixer mixer;
    int v = mixer.AcquireVoice();
    mixer.Start(v, Sine(440, c.ampLeft, c.ampRight, c.channels, 1.0), 0, false, 1.0f);
    // Half a second holds 220 whole periods of 440 Hz, so no part period skews the RMS. The
    // tolerance has to absorb the fade-in.
    std::vector<float> out = MixFrames(mixer, 24000);
    EXPECT_NEAR(Rms(out, 0), c.rmsLeft, 0.002);
    EXPECT_NEAR(Rms(out, 1), c.rmsRight, 0.002);
}

INSTANTIATE_TEST_SUITE_P(Channels, MixerSineTest,
                         ::testing::Values(SineCase{1, 0.5f, 0.0f, 0.3536, 0.3536},
                                           SineCase{2, 0.5f, 0.25f, 0.3536, 0.1768}));

// Block sizes that do and do not divide the clip, down to a single frame per call.
class MixerLoopTest : public ::testing::TestWithParam<int> {};

// Past the fade-in every frame is the clip's own sample: loop points are not faded.
TEST_P(MixerLoopTest, LoopWrapsWithoutGapOrRepeatedSample) {
    const int block = GetParam();
    for (int channels : {1, 2}) {
        Mixer mixer;
        auto clip = Ramp(1000, channels);
        int v = mixer.AcquireVoice();
        mixer.Start(v, clip, 0, true, 1.0f);
        std::vector<float> out = MixFrames(mixer, 5300, block);
        for (std::size_t i = MixerVoice::kFadeFrames; i < 5300; ++i)
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ(out[2 * i + ch], ClipSample(*clip, i % 1000, ch))
                    << "frame " << i << " channel " << ch << " (" << channels << " ch)";
        EXPECT_TRUE(mixer.IsPlaying(v));
        // 5300 frames are five passes of 1000 and 300 more; the position counts within the clip.
        EXPECT_EQ(mixer.Position(v), 300u);
    }
}

// With 997 the first block stops three frames short of the loop point and the second wraps after
// three; with 1000 the wrap falls exactly between blocks.
INSTANTIATE_TEST_SUITE_P(BlockSizes, MixerLoopTest, ::testing::Values(256, 1000, 997, 1));

TEST(Mixer, NonLoopingClipEndsInTheBlockItRunsOut) {
    Mixer mixer;
    auto clip = Ramp(1000, 1);
    int v = mixer.AcquireVoice();
    mixer.Start(v, clip, 0, false, 1.0f);
    // Four blocks of 256: the clip ends 232 frames into the fourth, whose last 24 frames must be
    // silent.
    std::vector<float> out = MixFrames(mixer, 1024);
    EXPECT_EQ(out[2 * 999], ClipSample(*clip, 999, 0));
    for (std::size_t i = 1000; i < 1024; ++i)
        ASSERT_EQ(out[2 * i], 0.0f) << i;
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.Position(v), 0u);
    EXPECT_DOUBLE_EQ(mixer.mixedSeconds(), 1024.0 / 48000.0);
}

TEST(Mixer, VolumeChangeGlidesOverOneBlockThenHolds) {
    Mixer mixer;
    int v = mixer.AcquireVoice();
    mixer.Start(v, Constant(4800, 0.5f), 0, true, 1.0f);
    MixFrames(mixer, 256);
    mixer.SetVolume(v, 0.5f);
    // The glide lasts 256 frames whatever the size of each call: in calls of 100 it ends 56 frames
    // into the third. Falling from 0.5 to 0.25 makes each step about 0.001.
    std::vector<float> out = MixFrames(mixer, 512, 100);
    float previous = 0.5f;
    for (std::size_t i = 0; i < 256; ++i) {
        float s = out[2 * i];
        ASSERT_LT(s, previous) << i;                        // falls every frame
        ASSERT_LE(previous - s, 0.25f / 256 + 1e-6f) << i;  // in even small steps
        previous = s;
    }
    for (std::size_t i = 256; i < 512; ++i)
        ASSERT_FLOAT_EQ(out[2 * i], 0.25f) << i;
}

// A seek fades over like a steal, at the volume and looping the voice had.
TEST(Mixer, SeekKeepsVolumeAndLoop) {
    Mixer mixer;
    auto clip = Ramp(1000, 2);
    int v = mixer.AcquireVoice();
    mixer.Start(v, clip, 0, true, 0.5f);
    MixFrames(mixer, 256);
    mixer.SetPosition(v, 900);
    std::vector<float> out = MixFrames(mixer, 1200, 100);
    for (std::size_t i = MixerVoice::kFadeFrames; i < 1200; ++i)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(out[2 * i + ch], 0.5f * ClipSample(*clip, (900 + i) % 1000, ch))
                << "frame " << i << " channel " << ch;
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.Position(v), 100u);
}

// Seeks that must leave the sound exactly as it would be without them: to where the voice
// already is, or before anything of the voice has been heard.
struct UnheardSeekCase {
    const char* name;
    bool loop;
    int mixedFirst;               // frames mixed before the seek
    std::uint64_t seekTo;         // on a voice started at 0
    int seeks;                    // the same seek this many times in a row, as a burst would
    std::uint64_t referenceFrom;  // where a voice that never seeks starts instead
    friend void PrintTo(const UnheardSeekCase& c, std::ostream* os) { *os << c.name; }
};

class MixerUnheardSeekTest : public ::testing::TestWithParam<UnheardSeekCase> {};

TEST_P(MixerUnheardSeekTest, SoundsTheSameAsNoSeek) {
    const UnheardSeekCase& c = GetParam();
    auto clip = Ramp(1000, 2);
    Mixer seeked, reference;
    int a = seeked.AcquireVoice();
    int b = reference.AcquireVoice();
    seeked.Start(a, clip, 0, c.loop, 0.7f);
    reference.Start(b, clip, c.referenceFrom, c.loop, 0.7f);
    std::vector<float> before = MixFrames(seeked, c.mixedFirst);
    EXPECT_EQ(before, MixFrames(reference, c.mixedFirst));
    for (int i = 0; i < c.seeks; ++i)
        seeked.SetPosition(a, c.seekTo);
    std::vector<float> out = MixFrames(seeked, 600);
    std::vector<float> expected = MixFrames(reference, 600);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], expected[i]) << "frame " << i / 2 << " channel " << i % 2;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixerUnheardSeekTest,
    ::testing::Values(UnheardSeekCase{"WhereItIs", false, 300, 300, 1, 0},
                      UnheardSeekCase{"WhereALoopIsNextTime", true, 300, 1300, 1, 0},
                      UnheardSeekCase{"BeforeTheFirstBlock", false, 0, 55, 3, 55}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mixer, ReportsWhatWasAskedUntilTheAudioThreadHasSeenIt) {
    Mixer mixer;
    int v = mixer.AcquireVoice();
    mixer.Start(v, Ramp(4800, 1), 0, false, 1.0f);
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.Position(v), 0u);
    MixFrames(mixer, 256);
    EXPECT_EQ(mixer.Position(v), 256u);
    mixer.SetPosition(v, 1000);
    // No Mix has run since the request, so this is the position asked for, not one played.
    EXPECT_EQ(mixer.Position(v), 1000u);
    mixer.Stop(v);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.Position(v), 0u);
    MixFrames(mixer, 256);
    EXPECT_FALSE(mixer.IsPlaying(v));
}

// More commands than the ring holds, with no mixing in between: none may be lost or reordered.
TEST(Mixer, CommandsBeyondTheRingWaitInOrder) {
    Mixer mixer;
    auto clip = Ramp(48000, 1);
    int v = mixer.AcquireVoice();
    mixer.Start(v, clip, 0, true, 1.0f);
    MixFrames(mixer, MixerVoice::kFadeFrames);  // at full level, so a frame shows its sample
    for (int i = 0; i < 5000; ++i)
        mixer.SetPosition(v, static_cast<std::uint64_t>(i));
    EXPECT_EQ(mixer.Position(v), 4999u);
    for (int block = 0; block < 10; ++block) {
        MixFrames(mixer, 1);
        mixer.CollectGarbage();
    }
    // 5000 commands take five blocks of 1024; the fifth and the five after each play a frame.
    EXPECT_EQ(mixer.Position(v), 4999u + 6u);
    // Each seek fades over, so the sample is checked once the last fade, begun six frames ago,
    // is over.
    const int fadeLeft = MixerVoice::kFadeFrames - 6;
    std::vector<float> out = MixFrames(mixer, fadeLeft + 1);
    EXPECT_EQ(out[2 * fadeLeft], ClipSample(*clip, 5005 + fadeLeft, 0));
}

TEST(Mixer, VoicesBeyondCapacityAreRefusedAndLoggedOnce) {
    TestSupport::LogCapture log;
    Mixer mixer;
    std::vector<int> voices;
    for (int i = 0; i < Mixer::kMaxVoices; ++i)
        voices.push_back(mixer.AcquireVoice());
    EXPECT_EQ(voices.back(), Mixer::kMaxVoices - 1);
    EXPECT_EQ(mixer.AcquireVoice(), Mixer::kNoVoice);
    EXPECT_EQ(mixer.AcquireVoice(), Mixer::kNoVoice);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Contains("voices are in use"));
    mixer.ReleaseVoice(voices[7]);
    EXPECT_EQ(mixer.AcquireVoice(), 7);
    // A refused voice is harmless to use.
    mixer.Start(Mixer::kNoVoice, Ramp(10, 1), 0, false, 1.0f);
    EXPECT_FALSE(mixer.IsPlaying(Mixer::kNoVoice));
}

TEST(SoftLimiter, LeavesQuietSamplesAloneAndBendsLoudOnesSmoothly) {
    for (float x : {0.0f, 0.1f, -0.5f, 0.7f, -0.7079f})
        EXPECT_EQ(SoftLimiter::Apply(x), x);
    float previous = SoftLimiter::Apply(0.70f);
    // The input rises by 1 percent a time from a level that still passes unchanged. x - x / 1.01
    // is the input's own step, so holding the output's step below it bounds the slope; 1.0001
    // leaves room for rounding.
    for (float x = 0.70f; x < 40.0f; x *= 1.01f) {
        float y = SoftLimiter::Apply(x);
        ASSERT_GE(y, previous) << x;  // never folds back
        ASSERT_LE(y, 1.0f) << x;
        ASSERT_LE(y - previous, (x - x / 1.01f) * 1.0001f) << x;  // slope never above 1
        EXPECT_EQ(SoftLimiter::Apply(-x), -y);
        previous = y;
    }
    EXPECT_GT(SoftLimiter::Apply(2.0f), 0.99f);  // loud stays loud
}

TEST(Mixer, ThirtyOneFullScaleClipsStayWithinFullScale) {
    Mixer mixer;
    std::vector<std::shared_ptr<const AudioClip>> clips;
    // Thirty sines in phase and a constant -1 make the sum swing between about -31 and 29 before
    // limiting.
    for (int i = 0; i < 31; ++i) {
        // In phase (the worst case) and mono/stereo mixed; one constant at full scale.
        clips.push_back(i == 0 ? Constant(48000, -1.0f) : Sine(220, 1.0f, 1.0f, 1 + i % 2, 1.0));
        mixer.Start(mixer.AcquireVoice(), clips.back(), 0, false, 1.0f);
    }
    std::vector<float> out = MixFrames(mixer, 24000);
    float peak = 0;
    for (float s : out) {
        ASSERT_GE(s, -1.0f);
        ASSERT_LE(s, 1.0f);
        peak = std::max(peak, std::fabs(s));
    }
    // Rules out staying in range by simply turning everything down.
    EXPECT_GT(peak, 0.99f);
}

}  // namespace
