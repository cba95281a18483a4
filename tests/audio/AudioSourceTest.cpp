/*
 * Drives audio sources against a real mixer and checks both the state they report and the exact
 * samples that come out. The test thread plays both roles: it calls the source as the game would,
 * then mixes blocks by hand where the audio thread would. Source calls show in isPlaying() and
 * time() at once, while their sound changes only in the next mixed block, so most tests act, check
 * the state, mix and then check the output. Output is interleaved stereo, so frame i of channel ch
 * sits at 2 * i + ch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "audio/MixerTestClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace Engine;
using namespace MixerTest;

namespace {

// Counted in frames, so it is doubled wherever it indexes the interleaved output.
constexpr std::size_t kFade = MixerVoice::kFadeFrames;

// A block mixed right after a stop: a fade that never rises and is silent once it is over.
void ExpectFadedOut(const std::vector<float>& out) {
    // The falling level is compared on the left channel only; the silence after it is checked on
    // both.
    for (std::size_t i = 1; i < kFade; ++i)
        ASSERT_LE(std::fabs(out[2 * i]), std::fabs(out[2 * i - 2])) << i;
    for (std::size_t i = 2 * kFade; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << i / 2;
}

// A private mixer that outlives the scene, and sources attached to it.
class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSource* NewSource(std::shared_ptr<const AudioClip> clip, std::string name = "Sound") {
        SceneObject* go = SceneObject::Create(std::move(name));
        auto* source = go->AddComponent<AudioSource>();
        source->SetMixer(&mixer);
        source->SetClip(std::move(clip));
        return source;
    }

    // Members are destroyed in reverse order, so the engine goes first and its sources can still
    // reach the mixer while they are torn down.
    Mixer mixer;
    TestSupport::TestEngine engine;
};

// The jump is a step of almost half full scale; the fade turns it into a glide, and the new place
// is then heard at full level from its exact sample.
TEST_F(AudioSourceTest, SetTimeWhilePlayingFadesOverToThatExactSample) {
    // 4800 frames at 48000 Hz last 0.1 s, so the jump to 0.05 s below lands on frame 2400.
    auto clip = Ramp(4800, 2);
    AudioSource* s = NewSource(clip);
    s->Play();
    std::vector<float> before = MixFrames(mixer, 256);
    s->SetTime(0.05);
    EXPECT_DOUBLE_EQ(s->time(), 0.05);  // before any mixing
    std::vector<float> out = MixFrames(mixer, 256);
    for (int ch = 0; ch < 2; ++ch) {
        // Starting from the last frame of the block before the jump puts the seam between the two
        // blocks under the same limit.
        float previous = before[2 * 255 + ch];
        for (std::size_t i = 0; i < kFade; ++i) {
            ASSERT_LE(std::fabs(out[2 * i + ch] - previous), 3.0f / kFade) << i;
            previous = out[2 * i + ch];
        }
    }
    // The new position advances from the first frame of the block, under the fade: output frame i
    // is clip frame 2400 + i, not 2400 + i - kFade.
    for (std::size_t i = kFade; i < 256; ++i)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(out[2 * i + ch], ClipSample(*clip, 2400 + i, ch)) << i;
    EXPECT_DOUBLE_EQ(s->time(), (2400.0 + 256.0) / 48000.0);
    EXPECT_DOUBLE_EQ(s->length(), 0.1);
}

TEST_F(AudioSourceTest, SetTimeIsKeptWhileStoppedButPlayStartsFromTheBeginning) {
    auto clip = Ramp(4800, 1);
    AudioSource* s = NewSource(clip);
    s->SetTime(0.025);
    EXPECT_DOUBLE_EQ(s->time(), 0.025);
    // Mixing must not advance a stopped source, so the position stays at 0.025 s.
    MixFrames(mixer, 256);
    EXPECT_DOUBLE_EQ(s->time(), 0.025);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_DOUBLE_EQ(s->time(), 0.0);
    std::vector<float> out = MixFrames(mixer, 256);
    EXPECT_EQ(out[2 * kFade], ClipSample(*clip, kFade, 0));  // past the fade-in
}

TEST_F(AudioSourceTest, SetTimeOutsideTheClipIsClampedOrWrapped) {
    auto clip = Ramp(4800, 1);
    AudioSource* s = NewSource(clip);
    s->SetTime(-3.0);
    EXPECT_DOUBLE_EQ(s->time(), 0.0);
    s->SetTime(5.0);
    EXPECT_DOUBLE_EQ(s->time(), 0.1);
    // Infinity is clamped to the end of a clip that does not loop. A looping clip has no remainder
    // to wrap it to, so there it becomes 0.
    s->SetTime(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(s->time(), 0.1);
    s->SetLoop(true);
    s->SetTime(0.125);  // a looping clip wraps: 0.025 s into its second pass
    EXPECT_DOUBLE_EQ(s->time(), 0.025);
    s->SetTime(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(s->time(), 0.0);
}

// A volume to set and the one the source should then report and play at: values outside 0 to 1 are
// clamped, so 1.7 becomes 1 and -0.2 becomes 0.
struct VolumeCase {
    float set;
    float expected;
};

class AudioSourceVolumeTest : public AudioSourceTest,
                              public ::testing::WithParamInterface<VolumeCase> {};

// The fade-in rises to the volume set before Play, never above it, and holds it from then on.
TEST_P(AudioSourceVolumeTest, VolumeHoldsFromTheEndOfTheFadeIn) {
    auto clip = Ramp(4800, 2);
    AudioSource* s = NewSource(clip);
    s->SetVolume(GetParam().set);
    EXPECT_FLOAT_EQ(s->volume(), GetParam().expected);
    s->Play();
    std::vector<float> out = MixFrames(mixer, 512);
    for (std::size_t i = 0; i < 512; ++i)
        for (int ch = 0; ch < 2; ++ch) {
            float full = ClipSample(*clip, i, ch) * GetParam().expected;
            // During the fade-in only an upper bound is checked, with a little slack for rounding,
            // so the test does not depend on the shape of the fade.
            if (i < kFade)
                ASSERT_LE(std::fabs(out[2 * i + ch]), std::fabs(full) + 1e-6f) << i;
            else
                ASSERT_FLOAT_EQ(out[2 * i + ch], full) << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Levels, AudioSourceVolumeTest,
                         ::testing::Values(VolumeCase{1.0f, 1.0f}, VolumeCase{0.5f, 0.5f},
                                           VolumeCase{0.0f, 0.0f}, VolumeCase{1.7f, 1.0f},
                                           VolumeCase{-0.2f, 0.0f}));

TEST_F(AudioSourceTest, StopFadesOutWithinTheNextBlockAndRewinds) {
    AudioSource* s = NewSource(Constant(48000, 0.3f));
    // Looping rules out the end of the clip as the reason for the silence.
    s->SetLoop(true);
    s->Play();
    MixFrames(mixer, 512);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    // The source reports itself stopped before the mixer has run the fade.
    EXPECT_FALSE(s->isPlaying());
    std::vector<float> out = MixFrames(mixer, 256);
    ExpectFadedOut(out);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_DOUBLE_EQ(s->time(), 0.0);
}

TEST_F(AudioSourceTest, ANonLoopingSourceStopsAtTheEndOfItsClip) {
    // The first block uses 512 of the 600 frames and the second runs past the remaining 88.
    AudioSource* s = NewSource(Ramp(600, 1));
    s->Play();
    MixFrames(mixer, 512);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_DOUBLE_EQ(s->time(), 512.0 / 48000.0);
    MixFrames(mixer, 256);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, TwoSourcesSum) {
    // One mono and one stereo clip, both longer than the 1024 frames mixed, so neither ends during
    // the comparison.
    auto a = Ramp(2000, 1);
    auto b = Ramp(3000, 2, 0.1f);
    NewSource(a)->Play();
    AudioSource* sb = NewSource(b);
    sb->SetVolume(0.5f);
    sb->Play();
    std::vector<float> out = MixFrames(mixer, 1024);
    for (std::size_t i = kFade; i < 1024; ++i)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_FLOAT_EQ(out[2 * i + ch], ClipSample(*a, i, ch) + 0.5f * ClipSample(*b, i, ch))
                << i;
}

// Ways a source lets go of a playing clip that nothing else holds.
struct LetGoCase {
    const char* name;
    // Runs on the test thread between two mixed blocks, while the voice is still reading the clip.
    std::function<void(AudioSource*, TestSupport::TestEngine&)> letGo;
    // Decides the voice count expected at the end: a destroyed source gives its voice back, one
    // that only lost its clip keeps it.
    bool destroysSource;
    // GoogleTest finds this by argument-dependent lookup and prints the case by name.
    friend void PrintTo(const LetGoCase& c, std::ostream* os) { *os << c.name; }
};

class AudioSourceLetGoTest : public AudioSourceTest,
                             public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(AudioSourceLetGoTest, ClipIsFreedOnTheMainThreadOnlyAfterTheAudioSideIsDone) {
    std::weak_ptr<const AudioClip> watch;
    AudioSource* s = nullptr;
    {
        // The local pointer goes out of scope with this block, so afterwards the weak pointer
        // shows whether the source or the mixer still holds the clip.
        auto clip = Constant(48000, 0.3f);
        watch = clip;
        s = NewSource(clip);
    }
    s->SetLoop(true);
    s->Play();
    MixFrames(mixer, 256);
    EXPECT_EQ(mixer.voicesInUse(), 1);

    GetParam().letGo(s, engine);
    EXPECT_FALSE(watch.expired()) << "the audio thread may still be reading it";
    std::vector<float> out = MixFrames(mixer, 256);
    EXPECT_FALSE(watch.expired()) << "freed inside Mix";
    ExpectFadedOut(out);
    // Mix finishes the fade but leaves the last reference in place; this call drops it, so the
    // memory is freed on the calling thread and not inside Mix.
    mixer.CollectGarbage();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(mixer.voicesInUse(), GetParam().destroysSource ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AudioSourceLetGoTest,
    ::testing::Values(
        LetGoCase{"DestroyImmediate", [](AudioSource* s, auto&) { DestroyImmediate(s); }, true},
        LetGoCase{"DestroyObjectAtEndOfFrame",
                  [](AudioSource* s, TestSupport::TestEngine& e) {
                      // Destroy takes effect at the end of the frame, so a step is needed before
                      // the source is gone.
                      Destroy(s->sceneObject());
                      e.Step();
                  },
                  true},
        LetGoCase{"ClearClip", [](AudioSource* s, auto&) { s->SetClip(nullptr); }, false},
        LetGoCase{"NewClipWhileStopped",
                  [](AudioSource* s, auto&) {
                      // Without the stop, setting a clip would start the new one playing, as the
                      // test for a clip changed while playing shows.
                      s->Stop();
                      s->SetClip(Ramp(10, 1));
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, NewClipWhilePlayingPlaysItFromTheStart) {
    AudioSource* s = NewSource(Constant(48000, 0.3f));
    s->Play();
    MixFrames(mixer, 256);
    auto next = Ramp(1000, 1);
    s->SetClip(next);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_DOUBLE_EQ(s->time(), 0.0);
    std::vector<float> out = MixFrames(mixer, 256);
    // The old clip fades out under the new one, which is then alone and at full level.
    for (std::size_t i = kFade; i < 256; ++i)
        ASSERT_EQ(out[2 * i], ClipSample(*next, i, 0)) << i;
}

TEST_F(AudioSourceTest, DisablingStopsAndADisabledSourceDoesNotPlay) {
    TestSupport::LogCapture log;
    AudioSource* s = NewSource(Constant(48000, 0.3f));
    s->Play();
    MixFrames(mixer, 256);
    // Deactivating the object stops the source like Stop does, including the fade in the next
    // block.
    s->sceneObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains("cannot play a disabled source"));
    std::vector<float> out = MixFrames(mixer, 256);
    ExpectFadedOut(out);
}

TEST_F(AudioSourceTest, ACopyHasItsOwnVoice) {
    AudioSource* s = NewSource(Constant(48000, 0.25f));
    s->SetVolume(0.5f);
    s->Play();
    // The copy takes over the clip and the volume but not the playing state, and uses a second
    // voice only once it is played.
    SceneObject* copy = SceneObject::Instantiate(*s->sceneObject());
    auto* c = copy->GetComponent<AudioSource>();
    EXPECT_FALSE(c->isPlaying());
    EXPECT_FLOAT_EQ(c->volume(), 0.5f);
    EXPECT_EQ(c->clip(), s->clip());
    c->Play();
    EXPECT_EQ(mixer.voicesInUse(), 2);
    DestroyImmediate(copy);
    EXPECT_EQ(mixer.voicesInUse(), 1);
    EXPECT_TRUE(s->isPlaying());
    std::vector<float> out = MixFrames(mixer, 256);
    // The original alone gives 0.25 * 0.5 = 0.125; a copy still sounding would raise it.
    EXPECT_FLOAT_EQ(out[2 * kFade], 0.125f);
}

TEST_F(AudioSourceTest, SourcesBeyondTheVoicesStaySilent) {
    TestSupport::LogCapture log;
    auto clip = Constant(48000, 0.001f);
    std::vector<AudioSource*> sources;
    // The bound is inclusive, so there is one source more than there are voices and the last one
    // gets none.
    for (int i = 0; i <= Mixer::kMaxVoices; ++i) {
        sources.push_back(NewSource(clip));
        sources.back()->Play();
    }
    EXPECT_TRUE(sources[Mixer::kMaxVoices - 1]->isPlaying());
    EXPECT_FALSE(sources.back()->isPlaying());
    EXPECT_TRUE(log.Contains("voices are in use"));
    // The voice is available again at once, without a block being mixed or garbage collected
    // first.
    DestroyImmediate(sources.front());
    sources.back()->Play();  // a voice is free again
    EXPECT_TRUE(sources.back()->isPlaying());
}

}  // namespace
