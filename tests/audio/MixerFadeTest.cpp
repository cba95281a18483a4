#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "audio/MixerTestClips.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoftLimiter.h"

using namespace Engine;
using namespace MixerTest;

namespace {

constexpr int kFade = MixerVoice::kFadeFrames;

// A full-scale cosine on the left; for stereo, the right is it negated and quieter, so the two
// sides differ.
std::shared_ptr<const AudioClip> Tone(double hz, std::size_t frames, int channels) {
    std::vector<float> s;
    for (std::size_t i = 0; i < frames; ++i) {
        double phase =
            2.0 * std::numbers::pi * hz * static_cast<double>(i) / AudioClip::kSampleRate;
        s.push_back(static_cast<float>(std::cos(phase)));
        if (channels == 2) s.push_back(-0.8f * static_cast<float>(std::cos(phase)));
    }
    return AudioClip::FromSamples("tone", channels, std::move(s));
}

// The three clips a case plays: a 440 Hz tone, a 97 Hz one, and a 480 Hz one that is ten whole
// periods long, so it loops seamlessly and its loop point sits on a peak.
enum ClipId { k440, k97, kLoop480, kNone, kSeek };

struct Action {
    int at;        // output frame
    ClipId clip;   // kNone stops the voice, kSeek moves it to `from` in the clip it plays
    int from = 0;  // clip frame to start at
    bool loop = false;
};

struct FadeCase {
    const char* name;
    std::vector<Action> actions;
    int length;  // output frames mixed
    friend void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }
};

// What an instant-switching mixer would give: the clip as asked for, from the exact frame.
std::vector<float> Instant(const FadeCase& c,
                           const std::vector<std::shared_ptr<const AudioClip>>& clips) {
    std::vector<float> out(2 * static_cast<std::size_t>(c.length), 0.0f);
    const AudioClip* clip = nullptr;
    std::size_t position = 0;
    bool loop = false;
    auto next = c.actions.begin();
    for (int f = 0; f < c.length; ++f) {
        for (; next != c.actions.end() && next->at == f; ++next) {
            position = static_cast<std::size_t>(next->from);
            if (next->clip == kSeek) continue;
            clip = next->clip == kNone ? nullptr : clips[next->clip].get();
            loop = next->loop;
        }
        if (!clip) continue;
        if (position >= clip->frames()) {
            if (!loop) {
                clip = nullptr;
                continue;
            }
            position %= clip->frames();
        }
        for (int ch = 0; ch < 2; ++ch)
            out[2 * f + ch] = SoftLimiter::Apply(ClipSample(*clip, position, ch));
        ++position;
    }
    return out;
}

// Largest sample-to-sample step on one channel, from silence before the first frame.
float LargestStep(const std::vector<float>& stereo, int channel, int* where = nullptr) {
    float largest = 0.0f, previous = 0.0f;
    for (std::size_t i = 0; i < stereo.size() / 2; ++i) {
        float step = std::fabs(stereo[2 * i + channel] - previous);
        if (step > largest) {
            largest = step;
            if (where) *where = static_cast<int>(i);
        }
        previous = stereo[2 * i + channel];
    }
    return largest;
}

// The clip's own largest step, across its loop point too.
float OwnStep(const AudioClip& clip, int channel) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < clip.frames(); ++i)
        largest = std::max(largest, std::fabs(ClipSample(clip, (i + 1) % clip.frames(), channel) -
                                              ClipSample(clip, i, channel)));
    return largest;
}

class MixerFadeTest : public ::testing::TestWithParam<FadeCase> {};

// Starts, stops, steals and seeks land mid-swing, where an instant switch jumps by most of full
// scale.
TEST_P(MixerFadeTest, NoClickAndFullLevelOnceTheFadeIsOver) {
    const FadeCase& c = GetParam();
    // A linear fade adds at most one full scale per fade length to each step, for each sound
    // that is fading; a steal in the middle of a fade has three at once.
    const float tolerance = 3.0f / kFade + 1e-5f;
    for (int channels : {1, 2}) {
        std::vector<std::shared_ptr<const AudioClip>> clips = {
            Tone(440, 48000, channels), Tone(97, 48000, channels), Tone(480, 1000, channels)};
        std::vector<float> instant = Instant(c, clips);
        for (int block : {256, 100, 1}) {
            SCOPED_TRACE(std::to_string(channels) + " channels, blocks of " +
                         std::to_string(block));
            Mixer mixer;
            int v = mixer.AcquireVoice();
            std::vector<float> out(instant.size());
            int done = 0;
            auto next = c.actions.begin();
            while (done < c.length) {
                for (; next != c.actions.end() && next->at == done; ++next) {
                    if (next->clip == kNone)
                        mixer.Stop(v);
                    else if (next->clip == kSeek)
                        mixer.SetPosition(v, static_cast<std::uint64_t>(next->from));
                    else
                        mixer.Start(v, clips[next->clip], static_cast<std::uint64_t>(next->from),
                                    next->loop, 1.0f);
                }
                int until = next == c.actions.end() ? c.length : next->at;
                int n = std::min(block, until - done);
                mixer.Mix(out.data() + 2 * done, n);
                done += n;
            }

            for (int ch = 0; ch < 2; ++ch) {
                float own = 0.0f;
                for (const Action& a : c.actions)
                    if (a.clip < kNone) own = std::max(own, OwnStep(*clips[a.clip], ch));
                ASSERT_GT(LargestStep(instant, ch), own + 0.5f) << "the case must click unfaded";
                int where = -1;
                float step = LargestStep(out, ch, &where);
                EXPECT_LE(step, own + tolerance) << "channel " << ch << " at frame " << where;
            }
            // The fade is short: once it is over, the output is exactly the instant one (the new
            // clip at full level, or silence after a stop), loop points included.
            for (std::size_t a = 0; a < c.actions.size(); ++a) {
                int from = c.actions[a].at + kFade;
                int to = a + 1 < c.actions.size() ? c.actions[a + 1].at : c.length;
                for (int f = from; f < to; ++f)
                    for (int ch = 0; ch < 2; ++ch)
                        ASSERT_FLOAT_EQ(out[2 * f + ch], instant[2 * f + ch])
                            << "frame " << f << " channel " << ch;
            }
        }
    }
}

// Each switch jumps by about full scale or more: the 440 Hz tone is at -1 at frame 600 and near
// it at frame 55, the 97 Hz tone at -1 at frame 248, and the loop at +1 at its frames 0 and 900
// and at -1 at its frame 950; the 440 Hz tone is at +1 at frame 545. A seek moves the sounding
// clip, keeping its loop.
INSTANTIATE_TEST_SUITE_P(
    Moments, MixerFadeTest,
    ::testing::Values(
        FadeCase{"StartMidClip", {{0, k440, 55}}, 600},
        FadeCase{"StartAfterSilence", {{300, k97, 0}}, 800},
        FadeCase{"Stop", {{0, k440}, {600, kNone}}, 1200},
        FadeCase{"StopDuringTheFadeIn", {{0, k440}, {40, kNone}}, 600},
        FadeCase{"Steal", {{0, k440}, {600, k97, 0}}, 1400},
        FadeCase{"RestartTheSameClip", {{0, k440}, {600, k440, 0}}, 1400},
        FadeCase{"StealAgainMidFade", {{0, k440}, {600, k97, 0}, {660, k440, 0}}, 1400},
        FadeCase{"StealALoopAcrossItsLoopPoint", {{0, kLoop480, 0, true}, {1900, k97, 248}}, 2600},
        FadeCase{"SeekBack", {{0, k440}, {600, kSeek, 0}}, 1400},
        FadeCase{"SeekDuringTheFadeIn", {{0, k440, 0}, {40, kSeek, 545}}, 800},
        FadeCase{"SeekDuringASteal", {{0, k440}, {600, k97, 0}, {660, kSeek, 248}}, 1400},
        FadeCase{"SeekTwiceInOneBlock", {{0, k440}, {600, kSeek, 300}, {600, kSeek, 0}}, 1400},
        FadeCase{"SeekPastTheEndEndsIt", {{0, k440}, {600, kSeek, 48000}}, 1400},
        FadeCase{"SeekALoopPastItsEndWraps",
                 {{0, kLoop480, 0, true}, {1950, kSeek, 2000}, {2400, kSeek, 9000}},
                 3200}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
