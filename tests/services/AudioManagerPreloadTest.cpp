/*
 * Checks AudioManager's preloading against real Ogg files: tones are encoded into a temporary
 * Resources/Audio folder, and the resource root points there for the length of a test.
 * PreloadClips hands back an operation while a worker thread decodes, and StepUntilDone steps
 * frames until that operation is done. Clips are then played as music, on shared sound channels or
 * on a dedicated one, to see what the preload left behind. The captured log is the other half of
 * the evidence, since a clip that cannot be had leaves a line there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/BuiltinResources.h"
#include "services/AudioManager.h"
#include "support/OggTestEncoder.h"
#include "support/SceneCamera.h"
#include "support/TestEngine.h"

using Game::Manager::AudioManager;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Its own data folder of short tones, and the service built over the test's scene camera.
class AudioManagerPreloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        oldRoot_ = Engine::BuiltinResources::GetRoot();
        // The process id and the test name keep apart runs that go on at the same time.
        root_ = fs::temp_directory_path() /
                ("plinky-preload-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Resources/Audio");
        Engine::BuiltinResources::SetRoot(root_.string());
        TestSupport::MakeSceneCamera();
        AudioManager::ResetInstanceForTests();
    }
    void TearDown() override {
        // The service goes first, while the folder and root it was using are still in place.
        AudioManager::ResetInstanceForTests();
        Engine::BuiltinResources::SetRoot(oldRoot_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void PutTone(const std::string& name, int frames = 4800) {
        std::vector<float> tone(static_cast<std::size_t>(frames));
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * std::sin(2 * 3.14159265f * 440 * static_cast<float>(i) / 48000);
        Put(name, OggTestEncoder::Encode(tone, 1, 48000));
    }
    fs::path Path(const std::string& name) const {
        return root_ / "Resources/Audio" / (name + ".ogg");
    }
    // The sleep gives the worker real time, and the 10 s limit turns a preload that never ends
    // into a failed check instead of a hang. An operation that is already done returns true
    // without a step.
    bool StepUntilDone(const Engine::AsyncOperation& op) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!op.IsDone()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            e.Step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    TestSupport::TestEngine e;
    fs::path root_;
    std::string oldRoot_;
};

}  // namespace

TEST_F(AudioManagerPreloadTest, PreloadedClipsPlayWithoutDecodingAtPlayTime) {
    for (const char* n : {"music_a", "sound_a", "sound_loop"})
        PutTone(n);
    AudioManager& a = AudioManager::Instance();
    // The padded name is stored under its trimmed form, which is the one played below.
    auto op = a.PreloadClips({"music_a", " sound_a\t", "sound_loop"});
    ASSERT_TRUE(StepUntilDone(*op));
    // Gone from the disk: a play that decoded now would find nothing.
    for (const char* n : {"music_a", "sound_a", "sound_loop"})
        fs::remove(Path(n));
    TestSupport::LogCapture logs;
    a.PlayMusic("music_a");
    ASSERT_TRUE(a.musicPlayer->clip());
    EXPECT_EQ(a.musicPlayer->clip()->name(), "music_a");
    EXPECT_TRUE(a.musicPlayer->isPlaying());
    a.PlaySound("sound_a", 0);
    // The first sound goes to channel 1, not 0.
    EXPECT_TRUE(a.soundsPlayers[1]->source->isPlaying());
    auto player = a.CreateAudioPlayer();
    a.PlayAudio("sound_loop", true, player);
    EXPECT_TRUE(player->source->isPlaying());
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(AudioManagerPreloadTest, AClipThatFailsIsLoggedOnceAndPlaysSilently) {
    PutTone("music_ok");
    Put("music_corrupt", std::vector<std::uint8_t>(4096, 0x4F));
    // One line each: the app's message, the name, then why.
    struct Case {
        const char* name;
        std::string start;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"music_none", "无法找到该音频文件：music_none (", "music_none.ogg does not exist)"},
        {"music_corrupt", "无法找到该音频文件：music_corrupt (",
         "music_corrupt.ogg: not an Ogg stream)"},
        {"../music_ok", "无法找到该音频文件：../music_ok (",
         "rejected resource path \"Audio/../music_ok\")"},
    };
    AudioManager& a = AudioManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the clips and failures of the case before, so music_ok has to be loaded again
        // each time.
        a.Clear();
        TestSupport::LogCapture logs;
        auto op = a.PreloadClips({c.name, "music_ok"});
        ASSERT_TRUE(StepUntilDone(*op));
        ASSERT_EQ(logs.lines.size(), 1u);
        // Only the start and the end are compared, since the text between them can hold the test's
        // own folder path.
        const std::string& line = logs.lines[0].message;
        EXPECT_EQ(line.rfind(c.start, 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(c.reason)) << line;
        a.PlayMusic(c.name);
        EXPECT_FALSE(a.musicPlayer->isPlaying());
        e.Step(10);
        a.PlaySound(c.name, 0);
        for (const auto& p : a.soundsPlayers)
            EXPECT_FALSE(p->source->isPlaying());
        // Still the one line from the preload: the failure is remembered, so neither play logs it
        // again.
        EXPECT_EQ(logs.lines.size(), 1u);
        a.PlayMusic("music_ok");  // the rest of the list is unharmed
        EXPECT_TRUE(a.musicPlayer->isPlaying());
    }
}

TEST_F(AudioManagerPreloadTest, PlayingWhileThePreloadRunsGetsTheClip) {
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        names.push_back("music_" + std::to_string(i));
        PutTone(names.back(), 48000 * 2);
    }
    AudioManager& a = AudioManager::Instance();
    TestSupport::LogCapture logs;
    auto op = a.PreloadClips(names);
    a.PlayMusic("music_7");  // most likely still queued behind the others
    // No Step since the call: PlayMusic itself has to come back with the clip, whatever its place
    // in the queue.
    ASSERT_TRUE(a.musicPlayer->clip());
    EXPECT_EQ(a.musicPlayer->clip()->name(), "music_7");
    EXPECT_TRUE(a.musicPlayer->isPlaying());
    ASSERT_TRUE(StepUntilDone(*op));
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(AudioManagerPreloadTest, ClearAndResetDuringAPreloadAreSafe) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("sound_" + std::to_string(i));
        PutTone(names.back(), 48000);
    }
    AudioManager& a = AudioManager::Instance();
    auto first = a.PreloadClips(names);
    a.Clear();  // the screen changes while the old list decodes
    // Both names were in the list just dropped, so this request must not depend on what became of
    // the old one.
    auto second = a.PreloadClips({"sound_3", "sound_11"});
    a.PlayMusic("sound_11");
    EXPECT_TRUE(a.musicPlayer->isPlaying());
    a.Clear();
    auto third = a.PreloadClips(names);
    // The reference a is to the service that goes here, so only the operations are used from now
    // on.
    AudioManager::ResetInstanceForTests();  // the service goes while the worker has work
    // Operations still held report done once the service is gone.
    for (const auto* op : {first.get(), second.get(), third.get()})
        EXPECT_TRUE(StepUntilDone(*op));
}

// The service is never destroyed, so the way out shuts its clip worker down: the worker ends,
// and clips still play afterwards, decoded when asked for.
TEST_F(AudioManagerPreloadTest, ShutdownEndsTheClipWorkerAndPlaysGoOn) {
    // Linux lists one entry per thread of the process in this folder.
    auto threads = [] {
        return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
    };
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        names.push_back("music_" + std::to_string(i));
        PutTone(names.back(), 48000 * 4);
    }
    // Counted before Instance(), so the difference is what the service and its preload start.
    const auto before = threads();
    AudioManager& a = AudioManager::Instance();
    auto op = a.PreloadClips(names);
    EXPECT_EQ(threads(), before + 1);
    a.Shutdown();
    // No wait in between: the thread has ended by the time Shutdown returns, and the operation
    // reports done even if clips were left undecoded.
    EXPECT_EQ(threads(), before);
    EXPECT_TRUE(op->IsDone());
    TestSupport::LogCapture logs;
    // With the worker gone, a preload hands back an operation that is done at once, and the
    // decoding is left to the play.
    EXPECT_TRUE(a.PreloadClips({"music_5"})->IsDone());
    a.PlayMusic("music_5");
    EXPECT_TRUE(a.musicPlayer->isPlaying());
    EXPECT_TRUE(logs.lines.empty());
    EXPECT_EQ(threads(), before);
}
