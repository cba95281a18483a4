/*
 * Checks how ConfigManager parses an archive of many configuration files over one or more frames,
 * and how it hands out the text of a single archive. ConfigContent writes the source files, the
 * fixture compiles them into a data folder, and Batches records each PARSE_CONFIG event with its
 * frame. The number of events and their frames then show where parsing paused.
 */
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/GameEvent.h"
#include "core/LoadEvent.h"
#include "loading/LoadingFixture.h"
#include "platform/device/MemoryStream.h"
#include "platform/device/Random.h"
#include "platform/loop/Time.h"

using Game::Core::BaseEvent;
using Game::Core::EventObjectHandler;
using Game::Manager::ConfigManager;

namespace {

struct Batches {
    // Each entry is one event's list: [0] is true on the final event, [1] is the number of files
    // parsed so far, and [2] is 11 for a batch of 11.
    std::vector<std::vector<std::any>> events;
    std::vector<long long> frames;
    void On(BaseEvent& evt) {
        events.push_back(std::any_cast<std::vector<std::any>>(evt.Parameters()));
        frames.push_back(Engine::Time::frameCount());
    }
};

// Content with a game configuration of n files (plus, for the single-file case, "two").
std::filesystem::path ConfigContent(int n) {
    // The process id and file count are in the name, so parallel runs and other sizes write to
    // folders of their own.
    auto dir = std::filesystem::temp_directory_path() /
               ("plinky-config-src-" + std::to_string(getpid()) + "-" + std::to_string(n));
    std::filesystem::create_directories(dir / "config/gameconfig");
    std::filesystem::create_directories(dir / "config/two");
    // Counting from 100 keeps the numbers three digits long for these sizes, so name order matches
    // number order.
    for (int i = 0; i < n; ++i)
        std::ofstream(dir / "config/gameconfig" / ("file" + std::to_string(100 + i) + ".txt"))
            << "config file number " << i;
    std::ofstream(dir / "config/two/a_first.txt") << "the first text asset";
    std::ofstream(dir / "config/two/b_second.txt") << "the second text asset";
    std::ofstream(dir / "font.json")
        << R"({"source": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})";
    return dir;
}

class ConfigManagerTest : public LoadingFixture {
  protected:
    Batches RunBatch(int files) {
        UseData(Data("config" + std::to_string(files), ConfigContent(files)));
        Batches b;
        ConfigManager& m = ConfigManager::Instance();
        m.Bind(Game::Main::Event::GameEvent::PARSE_CONFIG, EventObjectHandler(&b, &Batches::On));
        e.Step();  // the client (the host of the task) is up
        m.Init();
        // Stops at the event whose flag is true. The result is not checked here, so a timeout
        // shows up in the caller's checks.
        StepUntil([&] { return !b.events.empty() && std::any_cast<bool>(b.events.back()[0]); });
        return b;
    }
};

}  // namespace

TEST_F(ConfigManagerTest, ElevenFilesAreParsedInOneFrame) {
    // A fixed seed keeps the run repeatable.
    Engine::Random::SeedShared(3);
    Batches b = RunBatch(11);
    ASSERT_EQ(b.events.size(), 1u);
    EXPECT_TRUE(std::any_cast<bool>(b.events[0][0]));
    EXPECT_EQ(std::any_cast<int>(b.events[0][1]), 11);
    EXPECT_EQ(std::any_cast<int>(b.events[0][2]), 11);
}

TEST_F(ConfigManagerTest, ThirtyFilesPauseAfterTheEleventhAtTheEarliest) {
    Engine::Random::SeedShared(7);
    TestSupport::LogCapture logs;
    Batches b = RunBatch(30);
    ASSERT_GE(b.events.size(), 1u);
    // The last event is the finish; each one before it marks a pause. The file count runs on
    // across pauses instead of restarting, which is why the last event reports all 30.
    for (std::size_t i = 0; i + 1 < b.events.size(); ++i) {
        EXPECT_FALSE(std::any_cast<bool>(b.events[i][0]));
        EXPECT_GE(std::any_cast<int>(b.events[i][1]), 11);
        EXPECT_LT(b.frames[i], b.frames[i + 1]);  // each pause lets a frame go by
    }
    EXPECT_TRUE(std::any_cast<bool>(b.events.back()[0]));
    EXPECT_EQ(std::any_cast<int>(b.events.back()[1]), 30);
    // None of them is "item.bytes": every one is reported as superfluous.
    int superfluous = 0;
    for (const auto& l : logs.lines)
        if (l.message.rfind("存在多余的配置文件：", 0) == 0) ++superfluous;
    EXPECT_EQ(superfluous, 30);
}

TEST_F(ConfigManagerTest, ASingleFileArchiveHandsOutItsFirstTextUnscrambled) {
    // Same folder name as RunBatch(11) uses, so within one process the archives are compiled only
    // once.
    UseData(Data("config11", ConfigContent(11)));
    struct Single {
        std::string text;
        bool error = false;
        void On(BaseEvent& evt) {
            if (evt.EventName() == Game::Main::Event::LoadEvent::LOAD_ERROR) {
                error = true;
                return;
            }
            // Errors have returned above, so this is a completion; any_cast throws if its payload
            // is of another type.
            auto stream = std::any_cast<std::shared_ptr<Engine::MemoryStream>>(evt.Parameters());
            text.assign(stream->Buffer().begin(), stream->Buffer().end());
        }
    } s;
    ConfigManager& m = ConfigManager::Instance();
    m.Bind(Game::Main::Event::LoadEvent::LOAD_COMPLETE, EventObjectHandler(&s, &Single::On));
    m.Bind(Game::Main::Event::LoadEvent::LOAD_ERROR, EventObjectHandler(&s, &Single::On));
    e.Step();
    // This archive holds a_first.txt and b_second.txt, and only the text of the first is expected.
    m.LoadConfig("two");
    ASSERT_TRUE(StepUntil([&] { return !s.text.empty(); }));
    EXPECT_EQ(s.text, "the first text asset");
    // The content has no archive of this name, so the request has to end in LOAD_ERROR.
    m.LoadConfig("nothing");
    ASSERT_TRUE(StepUntil([&] { return s.error; }));
}
