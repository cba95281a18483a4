/*
 * Checks the client component at three levels: the pure rule that picks a reduced resolution, the
 * settings and periodic resource collection of a running client, and its handling of archive
 * events across two scenes. The last two run on a fixture that resets the shared services around
 * each test and puts back the process-wide state it changes. A test creates an engine first and
 * then starts a client in it, which uses up frame 0, so later frame counts begin from there.
 * Leaving the engine's scope is what ends the client.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <unistd.h>

#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Client.h"
#include "core/ClientConfig.h"
#include "core/LoadEvent.h"
#include "loading/AssetBundleManager.h"
#include "platform/assets/ArchiveLoad.h"
#include "platform/device/ResourceCollector.h"
#include "platform/device/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/trace/EventTrace.h"
#include "support/Services.h"
#include "support/TestEngine.h"

using BasicScript::ClientConfig;
using BasicScript::PlatformType;

TEST(ClientResolution, FollowsTheHeight640OrWidth960Rule) {
    struct Case {
        int w, h;
        std::optional<std::pair<int, int>> expected;
    };
    // Both sides must exceed the limits, so 960x2000 and 3000x640 give no change while 961x641
    // does. Wider than 3:2 fixes the height: 2400 * 640 / 1080 is 1422.2, expected as 1423.
    // Otherwise the width is fixed: 1536 * 960 / 2048 gives 720.
    const Case cases[] = {
        {2400, 1080, std::pair{1423, 640}}, {1280, 720, std::pair{1138, 640}},
        {2048, 1536, std::pair{960, 720}},  {1920, 1280, std::pair{960, 640}},
        {961, 641, std::pair{960, 640}},    {1500, 1000, std::pair{960, 640}},  // exactly 3:2
        {960, 640, std::nullopt},           {800, 480, std::nullopt},
        {960, 2000, std::nullopt},          {3000, 640, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Client::ResolutionFor(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

namespace {

// A Client on a fresh scene and fresh services, with crash reports kept out of the user's home
// and no screens started.
class ClientFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per process: CTest runs the tests of this fixture side by side.
        stateDir_ = std::filesystem::temp_directory_path() /
                    ("plinky-client-test-" + std::to_string(getpid()));
        setenv("XDG_STATE_HOME", stateDir_.c_str(), 1);
        savedPlatform_ = ClientConfig::PLATFORM;
        savedRoot_ = ClientConfig::ROOT_PATH;
        Client::startScreens = false;
        TestSupport::ResetServices();
    }
    void TearDown() override {
        TestSupport::ResetServices();
        Client::startScreens = true;
        // The trace and the fixed frame count are process-wide, so they are undone here, where
        // they are reached even when a failed assertion leaves the test body early.
        Engine::EventTrace::Close();
        Engine::ArchiveLoad::SetFixedFrames(std::nullopt);
        ClientConfig::ROOT_PATH = savedRoot_;
        ClientConfig::PLATFORM = savedPlatform_;
        unsetenv("XDG_STATE_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(stateDir_, ignored);
    }
    // Runs one step so that the client's start-up has happened on return. The pointer is good only
    // while the scene of `e` lives.
    Client* StartClient(TestSupport::TestEngine& e) {
        Client* c = Engine::SceneObject::Create("Client")->AddComponent<Client>();
        e.Step();
        return c;
    }

    std::filesystem::path stateDir_;

  private:
    PlatformType savedPlatform_ = PlatformType::Android;
    std::string savedRoot_;
};

}  // namespace

TEST_F(ClientFixture, StartUpAppliesTheDisplaySettingsOnlyAndroidChangesTheResolution) {
    struct Case {
        PlatformType platform;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {{PlatformType::Android, 1423, 640},
                          {PlatformType::PC, 2400, 1080},
                          {PlatformType::Editor, 2400, 1080},
                          {PlatformType::IOS, 2400, 1080}};
    for (const Case& c : cases) {
        ClientConfig::PLATFORM = c.platform;
        // The screen outlives each engine, so without this the Android case would leave 1423x640
        // for the next one.
        Engine::Screen::SetCurrentResolution(2400, 1080);
        TestSupport::TestEngine e;
        Client* client = StartClient(e);
        EXPECT_EQ(Client::Instance, client);
        EXPECT_EQ(Engine::Screen::width(), c.expectedWidth) << static_cast<int>(c.platform);
        EXPECT_EQ(Engine::Screen::height(), c.expectedHeight);
        EXPECT_EQ(Engine::Screen::sleepTimeout(), 300);
        EXPECT_EQ(Engine::Screen::targetFrameRate(), 60);
    }
    EXPECT_EQ(Client::Instance, nullptr);  // gone with its scene
}

TEST_F(ClientFixture, CollectsOnEveryNinetiethFrameFromFrameZero) {
    TestSupport::TestEngine e;
    int releases = 0;
    // Registered before the client starts, because the first collection already comes in frame 0.
    int id = Engine::ResourceCollector::Add([&releases] { ++releases; });
    StartClient(e);  // frame 0
    EXPECT_EQ(releases, 1);
    e.Step(89);  // frames 1..89
    EXPECT_EQ(releases, 1);
    e.Step();  // frame 90
    EXPECT_EQ(releases, 2);
    e.Step(90);  // through frame 180
    EXPECT_EQ(releases, 3);
    // The callback holds a reference to the local `releases`, so it must go before the test
    // returns.
    Engine::ResourceCollector::Remove(id);
}

// A client whose scene goes while the archive manager is still reading the manifest: the
// manager's completion later reaches only a client that is there then.
TEST_F(ClientFixture, AClientThatIsGoneHearsNothingFromTheArchiveManager) {
    ClientConfig::SetRootFolder((stateDir_ / "no-data").string());  // completes with an error
    // Starting the first client takes a single step, so a three-frame load is still pending when
    // its scene ends.
    Engine::ArchiveLoad::SetFixedFrames(3);
    std::filesystem::create_directories(stateDir_);
    std::filesystem::path trace = stateDir_ / "trace.jsonl";
    ASSERT_TRUE(Engine::EventTrace::Open(trace.string()));
    {
        TestSupport::TestEngine first;
        StartClient(first);
    }
    // No client is there to hear this one.
    Game::Core::BaseEvent done(Game::Main::Event::LoadEvent::LOAD_COMPLETE);
    Game::Manager::AssetBundleManager::Instance().Fire(done);
    {
        TestSupport::TestEngine second;
        StartClient(second);
        // Ten more frames are enough for the three-frame load to complete with the second client
        // present.
        second.Step(10);
    }
    // Closed before reading, so that every line is in the file.
    Engine::EventTrace::Close();

    int ready = 0;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json l = nlohmann::json::parse(line);
        ready += l["type"] == "startup" && l["step"] == "ArchivesReady";
    }
    // Only the second client may report: a second line would mean that the first one, or the event
    // fired between the scenes, was also heard.
    EXPECT_EQ(ready, 1);
}
