#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/BuiltinResources.h"
#include "platform/audio/Mixer.h"
#include "services/AudioManager.h"
#include "support/OggTestEncoder.h"
#include "support/PullMixer.h"
#include "support/SceneCamera.h"
#include "support/TestEngine.h"

using Game::Manager::AudioManager;
using Game::Manager::AudioPlayer;
namespace fs = std::filesystem;

namespace {

// A data folder of one-second tones: "sound_touch", "music_a", "music_b" and sound_0 .. sound_30.
class AudioFolder {
  public:
    AudioFolder()
        : root_(fs::temp_directory_path() / ("plinky-audio-" + std::to_string(getpid()))) {
        fs::create_directories(root_ / "Resources/Audio");
        std::vector<std::string> names = {"sound_touch", "music_a", "music_b"};
        // Sounds 0 to 30 make 31 names, one more than the shared channels, which is what the
        // wrap-around test needs.
        for (int i = 0; i <= 30; ++i)
            names.push_back("sound_" + std::to_string(i));
        std::vector<float> tone(48000);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * std::sin(2 * 3.14159265f * 440 * static_cast<float>(i) / 48000);
        // The tone is encoded once and the same bytes are written under every name, since the
        // tests tell clips apart by name and not by sound.
        std::vector<std::uint8_t> ogg = OggTestEncoder::Encode(tone, 1, 48000);
        for (const auto& n : names)
            std::ofstream(root_ / "Resources/Audio" / (n + ".ogg"), std::ios::binary)
                .write(reinterpret_cast<const char*>(ogg.data()),
                       static_cast<std::streamsize>(ogg.size()));
        Engine::BuiltinResources::SetRoot(root_.string());
    }
    ~AudioFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

  private:
    fs::path root_;
};

class AudioManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestSupport::MakeSceneCamera();
        AudioManager::ResetInstanceForTests();
    }
    void TearDown() override { AudioManager::ResetInstanceForTests(); }
    void MixSeconds(double s) { TestSupport::PullMixer(s); }
    // The clip each shared channel holds, "" for none.
    std::string ChannelClip(int i) {
        const auto& s = AudioManager::Instance().soundsPlayers[static_cast<std::size_t>(i)]->source;
        return s && s->clip() ? s->clip()->name() : "";
    }

    // Static, so the files are written once and stay in place until the program ends, after each
    // test's service has been reset.
    static inline AudioFolder folder;
    TestSupport::TestEngine e;
};

}  // namespace

TEST_F(AudioManagerTest, TrimmedNamesAndTheRepeatGuard) {
    AudioManager& a = AudioManager::Instance();
    a.PlaySound("  sound_touch \t", 0);
    EXPECT_EQ(ChannelClip(1), "sound_touch");
    EXPECT_TRUE(a.soundsPlayers[1]->source->isPlaying());

    e.Step(3);  // 0.05 s later: ignored
    // The first play used a padded name and this one is bare, so the guard has to compare trimmed
    // names.
    a.PlaySound("sound_touch", 0);
    EXPECT_EQ(a.curSoundsPlayerIndex, 1);
    e.Step(6);  // 0.15 s after the first: plays again, on the next channel
    a.PlaySound("sound_touch", 0);
    EXPECT_EQ(a.curSoundsPlayerIndex, 2);
    a.PlaySound("   ", 0);
    EXPECT_EQ(a.curSoundsPlayerIndex, 2);
}

TEST_F(AudioManagerTest, TheThirtyFirstSoundTakesTheFirstOnesChannel) {
    AudioManager& a = AudioManager::Instance();
    // The index moves on before each play and wraps at 30: sound_0 takes channel 1, sound_28
    // channel 29, sound_29 channel 0 and sound_30 channel 1 again. The names differ, so the repeat
    // guard doesn't step in.
    for (int i = 0; i < 31; ++i)
        a.PlaySound("sound_" + std::to_string(i), 0);
    EXPECT_EQ(ChannelClip(1), "sound_30");  // sound_0 went to channel 1 and was cut off
    EXPECT_EQ(ChannelClip(2), "sound_1");
    EXPECT_EQ(ChannelClip(0), "sound_29");
    EXPECT_EQ(a.curSoundsPlayerIndex, 1);
}

TEST_F(AudioManagerTest, PlayingTheCurrentSongAgain) {
    AudioManager& a = AudioManager::Instance();
    a.PlayMusic("music_a");
    MixSeconds(0.5);
    double t = a.musicPlayer->time();
    EXPECT_GT(t, 0.4);
    a.PlayMusic("music_a");  // playing: goes on where it is
    // Nothing was mixed between the two readings, so the times must be equal; a restart would have
    // put the position back to zero.
    EXPECT_DOUBLE_EQ(a.musicPlayer->time(), t);
    a.StopMusic();
    a.PlayMusic("music_a");  // current but stopped: from the start
    EXPECT_TRUE(a.musicPlayer->isPlaying());
    EXPECT_LT(a.musicPlayer->time(), 0.01);
    a.PlayMusic("music_b");
    EXPECT_EQ(a.musicPlayer->clip()->name(), "music_b");
    a.SetMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(a.musicPlayer->volume(), 0.25f);
}

TEST_F(AudioManagerTest, AMissingClipIsLoggedOnceUntilCleared) {
    AudioManager& a = AudioManager::Instance();
    TestSupport::LogCapture logs;
    a.PlaySound("sound_none", 0);
    e.Step(10);
    a.PlaySound("sound_none", 0);
    // Music and sounds share the record of failed names, so asking for the same name as music adds
    // no second line.
    a.PlayMusic("sound_none");
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].message.rfind("无法找到该音频文件：sound_none (", 0), 0u);
    EXPECT_TRUE(logs.lines[0].message.ends_with("sound_none.ogg does not exist)"))
        << logs.lines[0].message;
    EXPECT_EQ(logs.lines[0].level, Engine::LogLevel::Error);
    a.Clear();
    e.Step(10);                    // past the repeat guard, which survives the clear
    a.PlaySound("sound_none", 0);  // looked up again: logged again
    EXPECT_EQ(logs.lines.size(), 2u);
}

TEST_F(AudioManagerTest, DedicatedChannelsAreKeptUpToFifteen) {
    AudioManager& a = AudioManager::Instance();
    std::vector<std::shared_ptr<AudioPlayer>> held;
    for (int i = 0; i < 16; ++i)
        held.push_back(a.CreateAudioPlayer());
    EXPECT_EQ(a.audioSources.size(), 16u);
    a.PlayAudio("sound_touch", true, held[0]);
    EXPECT_TRUE(held[0]->source->isPlaying());
    EXPECT_TRUE(held[0]->source->loop());
    // The first return finds sixteen channels and destroys its own, leaving fifteen. The later
    // returns are within the limit, so those channels stay in the list, marked as not in use.
    for (auto& p : held)
        a.RemoveAudio(p);
    EXPECT_TRUE(held[0]->source == nullptr);  // the first returned of sixteen is gone
    EXPECT_EQ(a.audioSources.size(), 15u);
    for (const auto& p : a.audioSources)
        EXPECT_FALSE(p->inUse);
    // A returned channel is handed out again rather than a new one made.
    EXPECT_EQ(a.CreateAudioPlayer(), held[1]);
}

TEST_F(AudioManagerTest, AfterClearOldChannelsAreInert) {
    AudioManager& a = AudioManager::Instance();
    auto old = a.CreateAudioPlayer();
    a.PlayAudio("sound_touch", false, old);
    a.Clear();
    EXPECT_TRUE(a.audioSources.empty());
    EXPECT_TRUE(old->source == nullptr);
    a.PlayAudio("sound_touch", false, old);
    a.StopAudio(old);
    a.RemoveAudio(old);
    auto fresh = a.CreateAudioPlayer();
    // The test still holds the old player, so its address can't have been reused and the
    // comparison really shows a new object.
    EXPECT_NE(fresh, old);
    EXPECT_TRUE(fresh->source);
    EXPECT_EQ(a.audioSources.size(), 1u);
    // A channel this service did not hand out is ignored.
    auto stranger = std::make_shared<AudioPlayer>(fresh->source.Get());
    // Marked in use and sharing the source of fresh, so only its absence from the service's list
    // sets it apart. If it were accepted, fresh would be heard playing.
    stranger->inUse = true;
    a.PlayAudio("sound_touch", false, stranger);
    EXPECT_FALSE(fresh->source->isPlaying());
}

// A dedicated channel asked for a clip that cannot be had falls silent: a swelling loop must not
// go on for ever because the sound that was to follow it is missing.
TEST_F(AudioManagerTest, ADedicatedChannelStopsWhenItsNextClipCannotBeHad) {
    AudioManager& a = AudioManager::Instance();
    auto player = a.CreateAudioPlayer();
    for (const char* next : {"sound_none", " \t"}) {
        SCOPED_TRACE(next);
        a.PlayAudio("sound_touch", true, player);
        MixSeconds(0.1);
        ASSERT_TRUE(player->source->isPlaying());
        a.PlayAudio(next, false, player);
        EXPECT_FALSE(player->source->isPlaying());
        MixSeconds(0.1);  // past the fade-out
        std::vector<float> block(2 * 256);
        Engine::Mixer::Shared().Mix(block.data(), 256);
        float peak = 0.0f;
        for (float s : block)
            peak = std::max(peak, std::abs(s));
        EXPECT_EQ(peak, 0.0f);
    }
}
