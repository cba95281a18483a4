#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assetc/Builder.h"
#include "core/Client.h"
#include "core/ClientConfig.h"
#include "core/SceneModel.h"
#include "loading/AssetBundleManager.h"
#include "platform/assets/ArchiveLoad.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/audio/ClipPreloader.h"
#include "platform/device/Random.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "platform/render/Camera.h"
#include "platform/trace/EventTrace.h"
#include "services/AudioManager.h"
#include "services/GamePoolManager.h"
#include "services/SaveManager.h"
#include "services/UIManager.h"
#include "support/OggTestEncoder.h"
#include "support/ProcessScratch.h"
#include "support/StartSceneFixture.h"
#include "views/LoadingView.h"
#include "views/SceneController.h"

// The shipped start scene and the real app flow over a data folder of small stand-in layouts
// (tests/views/fixtures/content: the splash with its markers 5 world units either side of the
// centre, the curtain with four faces, the menu with a "Null" spacer before its eight buttons,
// a balloon screen with one stand-in balloon, the song keyboard with dots for keys and scenes,
// the instruments with dots for buttons and a stand-in player in each holder, and the sound
// boards with dots for buttons, icons and every part their scenes move, and the band stage with
// dots for spots, lamps, members and the clock; every other activity has no layout). The sounds are
// tones made here. Archive opens complete one frame after they start, as in a headless run; the
// event trace of each test is read back.
class ViewsFixture : public TestSupport::StartSceneFixture {
  protected:
    using ViewType = Game::Main::Controller::SceneController::ViewType;

    ViewsFixture() { startScreens = true; }

    static std::filesystem::path Root() { return TestSupport::ProcessScratch("plinky-views-"); }
    static std::filesystem::path FixtureContent() {
        return std::filesystem::path(PLINKY_SOURCE_DIR) / "tests/views/fixtures/content";
    }
    // Builds content into a data folder of its own, once per name and process, with the clips.
    static std::filesystem::path Data(const std::string& name,
                                      const std::filesystem::path& content) {
        std::filesystem::path out = Root() / name / "data";
        if (std::filesystem::exists(out / "StreamingAssets")) return out;
        Assetc::Builder::Build({content, out, Root() / name / "work"});
        std::filesystem::create_directories(out / "Resources/Audio");
        auto write = [&](const std::string& clip, float pitch, std::size_t frames) {
            WriteTone(out / "Resources/Audio" / (clip + ".ogg"), pitch, frames);
        };
        for (const char* clip :
             {"sound_bug_point_1", "sound_bug_point_2", "sound_bug_point_3", "sound_bug_point_4",
              "sound_touch", "music_main_view", "sound_balloon_add", "sound_balloon_full",
              "sound_balloon_fly", "sound_balloon_explode"})
            write(clip, 0.06f, 4800);
        // The songs last long enough for their play position to tell a restart from going on.
        for (int n = 1; n <= 6; ++n)
            write("music_music_" + std::to_string(n), 0.02f * static_cast<float>(n), 48000 * 4);
        // The boards' sounds, one pitch per button.
        for (int j = 1; j <= 6; ++j)
            for (int k = 1; k <= 10; ++k)
                write("sound_" + std::to_string(j) + "_" + std::to_string(k),
                      0.05f + 0.003f * static_cast<float>(k), 4800);
        // Short notes, each instrument's rising left to right.
        for (int j = 1; j <= 9; ++j)
            for (int k = 1; k <= 10; ++k)
                write("sound_ins_" + std::to_string(j) + "_" + std::to_string(k),
                      0.03f + 0.004f * static_cast<float>(k), 4800);
        // The band's parts: one length, long enough to tell where in its loop each one is.
        for (int n = 1; n <= 20; ++n)
            write("music_mg_" + std::to_string(n), 0.01f + 0.002f * static_cast<float>(n),
                  kBandPartFrames);
        return out;
    }
    static constexpr std::size_t kBandPartFrames = 48000 * 2;

    // A mono tone clip of frames samples, sin(i * pitch), as an Ogg file.
    static void WriteTone(const std::filesystem::path& file, float pitch, std::size_t frames) {
        std::vector<float> tone(frames);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * std::sin(static_cast<float>(i) * pitch);
        std::vector<std::uint8_t> ogg = OggTestEncoder::Encode(tone, 1, 48000);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(ogg.data()),
                   static_cast<std::streamsize>(ogg.size()));
    }

    // A copy of the fixture content with one layout edited, for tests of broken layouts.
    template <class Edit>
    static std::filesystem::path ContentWith(const std::string& name, const std::string& layout,
                                             Edit&& edit) {
        std::filesystem::path content = Root() / (name + "-content");
        if (std::filesystem::exists(content)) return content;
        std::filesystem::create_directories(Root());
        std::filesystem::copy(FixtureContent(), content, std::filesystem::copy_options::recursive);
        std::filesystem::path file = content / "layouts" / (layout + ".json");
        nlohmann::json json;
        std::ifstream(file) >> json;
        edit(json);
        std::ofstream(file) << json.dump();
        return content;
    }
    // A fresh copy of the fixture's data folder in which break_ leaves what it likes at one
    // archive's path (nothing, a cut or damaged file, a folder, a FIFO).
    template <class Break>
    static std::filesystem::path DataWith(const std::string& name, const std::string& archive,
                                          Break&& break_) {
        std::filesystem::path out = Root() / (name + "-data");
        std::filesystem::remove_all(out);
        std::filesystem::copy(Data("fixture", FixtureContent()), out,
                              std::filesystem::copy_options::recursive);
        break_(out / archive);
        return out;
    }
    // Drops the child of a layout object by name.
    static void DropChild(nlohmann::json& object, const std::string& name) {
        auto& children = object["children"];
        for (auto it = children.begin(); it != children.end(); ++it)
            if ((*it)["name"] == name) {
                children.erase(it);
                return;
            }
    }

    // Called by tests that need other data before the app starts.
    virtual std::filesystem::path DataFolder() { return Data("fixture", FixtureContent()); }

    void SetUp() override {
        Engine::ArchiveLoad::SetFixedFrames(1);
        Engine::ClipPreloader::SetFixedFrames(1);
        std::filesystem::path data = DataFolder();
        BasicScript::ClientConfig::SetRootFolder(data.string());
        Engine::BuiltinResources::SetRoot(data.string());
        Engine::Random::SeedShared(3);
        // Parameterised tests have a "/" in their names.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        tracePath_ = Root() / ("trace-" + test + ".jsonl");
        Engine::EventTrace::Open(tracePath_.string());
        Game::Main::Controller::SceneController::startView = startView;
        TestSupport::StartSceneFixture::SetUp();
    }
    void TearDown() override {
        TestSupport::StartSceneFixture::TearDown();
        Engine::EventTrace::Close();
        Engine::InputFeed::Clear();
        Engine::Input::ResetForTests();
        Game::Main::Controller::SceneController::startView.reset();
        Engine::ArchiveLoad::SetFixedFrames(std::nullopt);
        Engine::ClipPreloader::SetFixedFrames(std::nullopt);
    }

    bool HasController() const { return Client::Instance && Client::Instance->sceneClr; }
    Game::Main::Controller::SceneController& clr() { return *Client::Instance->sceneClr; }

    // Runs frames until the condition holds (at most limit frames); false if it never did.
    template <class F>
    bool StepUntil(F&& done, int limit = 900) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            e.Step();
        }
        return done();
    }

    // The trace so far.
    std::vector<nlohmann::json> Trace() {
        Engine::EventTrace::Close();
        std::vector<nlohmann::json> lines;
        std::ifstream in(tracePath_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        // Reopening truncates, so keep what was read and append from here on.
        Engine::EventTrace::Open(tracePath_.string());
        seen_.insert(seen_.end(), lines.begin(), lines.end());
        return seen_;
    }
    // The events of one type, optionally with one field equal to a value.
    std::vector<nlohmann::json> Events(const std::string& type, const std::string& field = "",
                                       const std::string& value = "") {
        std::vector<nlohmann::json> out;
        for (const auto& l : Trace())
            if (l["type"] == type && (field.empty() || l[field] == value)) out.push_back(l);
        return out;
    }
    // Log lines that mention part.
    int LogLines(const std::string& part) {
        int n = 0;
        for (const auto& l : Events("log"))
            n += l["message"].get<std::string>().find(part) != std::string::npos;
        return n;
    }
    // The sounds played so far, but for the back button's tap.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const auto& l : Events("audio.sound"))
            if (l["clip"] != "sound_touch") out.push_back(l["clip"]);
        return out;
    }
    // The buttons (1 based) drawn pressed: their own sprite off and "Down" on.
    template <class Buttons>
    static std::vector<int> Pressed(const Buttons& btns) {
        std::vector<int> out;
        for (std::size_t i = 0; i < btns.size(); ++i)
            if (!btns[i].sprite->enabled() && btns[i].down->sceneObject()->activeSelf())
                out.push_back(static_cast<int>(i) + 1);
        return out;
    }
    std::vector<std::string> CurtainStates() {
        std::vector<std::string> out;
        for (const auto& l : Events("curtain"))
            out.push_back(l["state"]);
        return out;
    }
    bool Opened(const std::string& view) { return !Events("view.open", "view", view).empty(); }

    // The screen point (pixels from the bottom left) of a world point seen by the main camera.
    static Engine::Vec2 ScreenOfWorld(Engine::Vec3 world) {
        Engine::Vec3 p = Engine::Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // The middle of a UI element, through the UI camera.
    static Engine::Vec2 OnScreen(const Engine::Transform* ui) {
        Engine::Vec3 p =
            Game::Manager::UIManager::Instance().uiCamera->WorldToScreenPoint(ui->position());
        return {p.x, p.y};
    }
    // Whether each object of a list (or its child of that name) is switched on.
    static std::vector<bool> Shown(const std::vector<Engine::Ref<Engine::Transform>>& list,
                                   const char* child = nullptr) {
        std::vector<bool> out;
        for (const auto& t : list)
            out.push_back((child ? t->Find(child) : t.Get())->sceneObject()->activeSelf());
        return out;
    }
    // Starts the app straight into an activity (as `--view` does); ready once the view the
    // controller holds in member has loaded and the curtain is up.
    template <class View>
    void StartIn(ViewType type,
                 std::unique_ptr<View> Game::Main::Controller::SceneController::*member) {
        startView = type;
        ViewsFixture::SetUp();
        ASSERT_TRUE(StepUntil([&] {
            return HasController() && (clr().*member) && (clr().*member)->IsInitComplete() &&
                   !clr().loadingView->IsOpen();
        }));
    }
    void Down(int finger, Engine::Vec2 at) { Engine::InputFeed::FingerDown(finger, at); }
    void Up(int finger, Engine::Vec2 at) { Engine::InputFeed::FingerUp(finger, at); }
    // Frames until the condition holds, at most limit; -1 if it never did.
    template <class F>
    int FramesUntil(F&& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            e.Step();
        }
        return done() ? limit : -1;
    }

    // A finger tap at a screen point in pixels from the bottom left, held for a frame.
    void Tap(float x, float y) {
        Engine::InputFeed::FingerDown(0, {x, y});
        e.Step();
        Engine::InputFeed::FingerUp(0, {x, y});
        e.Step();
    }

    std::optional<ViewType> startView;

  private:
    std::filesystem::path tracePath_;
    std::vector<nlohmann::json> seen_;
};
