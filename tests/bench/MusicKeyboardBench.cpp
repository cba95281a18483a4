#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "BenchApp.h"
#include "platform/audio/ClipPreloader.h"
#include "platform/input/InputFeed.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "services/AudioManager.h"
#include "services/UIManager.h"
#include "views/music/MusicView.h"

using namespace Engine;

namespace {

using Game::Main::View::MusicView;

MusicView* OpenKeyboard(BenchApp& app, benchmark::State& state) {
    if (!app.Open(&Game::Main::Controller::SceneController::musicView)) {
        state.SkipWithError("the song keyboard did not open from " PLINKY_DATA_DIR);
        return nullptr;
    }
    return app.Controller()->musicView.get();
}

}  // namespace

// One frame of the real song keyboard with six fingers sliding to and fro. Arg 0 plays as a child
// does: five fingers on the keys crossing a key every few frames, one over the scene leaving its
// fireworks trail. Arg 1 pushes the pools to their limits of 120: four fingers sweep the keys at
// about a key a frame, two trail fireworks. A frame is the engine step (touch poll, hit tests,
// effects, the scene's animations) plus the draw lists of the scene and the UI cameras.
static void BM_MusicKeyboardSixFingers(benchmark::State& state) {
    BenchApp app(BenchApp::ViewType::MUSIC);
    MusicView* view = OpenKeyboard(app, state);
    if (!view) return;
    const bool atLimits = state.range(0) == 1;
    const int onScene = atLimits ? 2 : 1;
    const float rate = atLimits ? 0.6f : 0.15f, reach = atLimits ? 2.4f : 1.6f;
    auto at = [&](int f, long frame) {
        float swing = reach * std::sin(static_cast<float>(frame) * rate + static_cast<float>(f));
        Vec3 s = Camera::main()->WorldToScreenPoint(
            {-7.0f + 2.5f * static_cast<float>(f) + swing, f >= 6 - onScene ? 1.5f : -3.0f, 0.0f});
        return Vec2{s.x, s.y};
    };
    for (int f = 0; f < 6; ++f)
        InputFeed::FingerDown(f, at(f, 0));
    long frame = 0;
    std::size_t vertices = 0;
    double notes = 0, fireworks = 0;
    for (auto _ : state) {
        ++frame;
        for (int f = 0; f < 6; ++f)
            InputFeed::FingerMove(f, at(f, frame));
        app.loop.Step(1.0 / 60.0);
        vertices = Renderer::BuildScene(1920, 1080).vertices().size();
        vertices += Renderer::BuildUi(1920, 1080).vertices().size();
        benchmark::DoNotOptimize(vertices);
        notes +=
            BenchApp::Live("EfcNote1") + BenchApp::Live("EfcNote2") + BenchApp::Live("EfcNote3");
        fireworks += BenchApp::Live("EfcFireworks");
    }
    state.counters["notesLive"] = notes / static_cast<double>(frame);
    state.counters["fireworksLive"] = fireworks / static_cast<double>(frame);
    state.counters["playing"] = view->isPlayMusic;
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_MusicKeyboardSixFingers)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1800);

// Choosing a song: the frames from the tap on its button until it plays, while it decodes on the
// cache's worker (unpaced here, as on a device the decode spans a few frames). Each iteration's
// time is the slowest of those frames on the main thread; counters give the slowest overall and
// how many frames the switch took.
static void BM_MusicSongSwitch(benchmark::State& state) {
    BenchApp app(BenchApp::ViewType::MUSIC);
    MusicView* view = OpenKeyboard(app, state);
    if (!view) return;
    // Decodes report done when the worker has finished, not on a fixed frame.
    ClipPreloader::SetFixedFrames(std::nullopt);
    auto& music = *Game::Manager::AudioManager::Instance().musicPlayer;
    int song = 0;
    double slowest = 0, frames = 0;
    for (auto _ : state) {
        song = (song + 1) % MusicView::MUSIC_NUM;
        Transform* btn = view->musicBtns[static_cast<std::size_t>(song)].Get();
        Vec3 p = Game::Manager::UIManager::Instance().uiCamera->WorldToScreenPoint(btn->position());
        InputFeed::FingerDown(0, {p.x, p.y});
        app.loop.Step(1.0 / 60.0);
        InputFeed::FingerUp(0, {p.x, p.y});
        double worst = 0;
        const std::string wanted = MusicView::musics[static_cast<std::size_t>(song)];
        for (int f = 0; f < 100000; ++f) {
            auto start = std::chrono::steady_clock::now();
            app.loop.Step(1.0 / 60.0);  // the first one carries the click
            worst = std::max(
                worst,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            ++frames;
            if (music.clip() && music.clip()->name() == wanted && music.isPlaying()) break;
        }
        state.SetIterationTime(worst);
        slowest = std::max(slowest, worst);
        if (view->selectMusicIndex != song || music.clip()->name() != wanted) {
            state.SkipWithError("the tap did not start the song");
            return;
        }
    }
    state.counters["slowestMs"] = slowest * 1000;
    state.counters["framesPerSwitch"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MusicSongSwitch)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(12);
