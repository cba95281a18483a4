/*
 * Runs the program: reads the command line, sets the data roots, random seed and start options,
 * builds the scene, then hands the frame loop to a window or to a headless run. Exit codes are 2
 * for a command line or input script that cannot be used, 1 for other headless failures and 0 for
 * success; a windowed run returns the window runner's status.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Client.h"
#include "core/ClientConfig.h"
#include "main/CommandLine.h"
#include "main/DataFolder.h"
#include "main/StartScene.h"
#include "main/TestScene.h"
#include "platform/assets/ArchiveLoad.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/audio/ClipPreloader.h"
#include "platform/backend/headless/HeadlessDisplay.h"
#include "platform/backend/headless/HeadlessRunner.h"
#include "platform/backend/headless/InputScript.h"
#include "platform/backend/sdl/SdlWindowRunner.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/device/Screen.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/RenderDevice.h"
#include "platform/trace/EventTrace.h"
#include "services/AudioManager.h"
#include "views/SceneController.h"

namespace {

int RunHeadless(const Plinky::Options& o, Engine::FrameLoop& loop) {
    // Archive opens and clip preloads finish on the frame after they start, however fast the
    // disk: a headless run goes faster than real time and must repeat exactly.
    Engine::ArchiveLoad::SetFixedFrames(1);
    Engine::ClipPreloader::SetFixedFrames(1);
    if (!o.eventsFile.empty() && !Engine::EventTrace::Open(o.eventsFile)) return 1;
    int w = o.width > 0 ? o.width : 1920, h = o.height > 0 ? o.height : 1080;
    Engine::Screen::SetCurrentResolution(w, h);
    // Created just when screenshots are asked for; otherwise the runner gets a null display and
    // --gl has no effect. It is declared before runner, so it outlives the pointer runner was
    // given.
    std::unique_ptr<Engine::HeadlessDisplay> display;
    if (!o.screenshots.empty()) {
        display = Engine::HeadlessDisplay::Create(
            w, h, o.gl ? Engine::HeadlessDrawing::Gl : Engine::HeadlessDrawing::Software);
        if (!display) return 1;
        Engine::RenderDevice::SetCurrent(&display->device());
    }
    Engine::HeadlessRunner runner(loop, display.get());
    if (!o.scriptFile.empty()) {
        std::string error;
        std::optional<Engine::InputScript> script = Engine::InputScript::Load(o.scriptFile, error);
        if (!script) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        runner.SetScript(std::move(*script));
    }
    if (!o.recordAudioFile.empty() && !runner.RecordAudio(o.recordAudioFile)) return 1;
    std::vector<Engine::ScreenshotRequest> shots;
    for (const auto& [t, file] : o.screenshots)
        shots.push_back({t, file});
    runner.SetScreenshots(std::move(shots));
    // ParseCommandLine lets exactly one of frames and seconds through for a headless run, so
    // seconds has a value when frames has none.
    bool ok = runner.Run(o.frames ? *o.frames : Engine::HeadlessRunner::FramesFor(*o.seconds));
    // Closing in a statement of its own means that a failed run still closes the trace; either
    // failure makes the exit code 1.
    bool traced = Engine::EventTrace::Close();
    return ok && traced ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Plinky::ParseResult parsed = Plinky::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "plinky: %s\n%s", parsed.error.c_str(), Plinky::Usage());
        return 2;
    }
    const Plinky::Options& o = parsed.options;
    if (o.help) {
        std::fputs(Plinky::Usage(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("plinky %s\n", PLINKY_VERSION);
        return 0;
    }

    std::string data = Plinky::FindDataFolder(o.dataFolder);
    // A missing folder is logged and the run goes on.
    if (!std::filesystem::is_directory(data))
        Engine::Log::Warning("data folder not found: " + data);
    BasicScript::ClientConfig::SetRootFolder(data);
    Engine::BuiltinResources::SetRoot(data);
    Engine::Random::SeedShared(o.seed);

    // The loop is built on scene, so scene is declared first and destroyed last.
    Engine::Scene scene;
    Engine::FrameLoop loop(scene);
    // Naming a test scene turns this flag off. Both statics are set before BuildStartScene adds
    // the Client component.
    Client::startScreens = o.scene.empty();
    Game::Main::Controller::SceneController::startView =
        Game::Main::Controller::SceneController::ViewTypeNamed(o.view);
    Plinky::BuildStartScene(o.fps);
    if (o.scene == "sprites") Plinky::BuildSpriteTestScene();
    if (o.scene == "ui") Plinky::BuildUiTestScene();
    if (o.scene == "fx") Plinky::BuildFxTestScene();
    // The reverse of the test that sets processMouse in BuildStartScene, so the mouse acts as a
    // pointer or as a finger, not as both.
    bool mouseIsFinger = BasicScript::ClientConfig::PLATFORM != BasicScript::PlatformType::Editor;
    int status = o.headless
                     ? RunHeadless(o, loop)
                     : Engine::RunInWindow(loop, {o.windowed, o.width, o.height, mouseIsFinger});
    // The services are never destroyed; a decode still running must not meet the static
    // destructors on the way out.
    if (Game::Manager::AudioManager::HasInstance())
        Game::Manager::AudioManager::Instance().Shutdown();
    return status;
}
