#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchApp.h"
#include "platform/input/InputFeed.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "views/music/SoundView.h"

using namespace Engine;

using Game::Main::View::SoundView;

// One frame of a real sound board (the arg, 1 to 6) with its scene moving and ten fingers on the
// ten buttons, each wobbling on its button and lifting and pressing again every 24 frames, a
// different one each few frames, so sounds start all the time. A frame is the engine step (touch
// poll, hit tests, the scene's animation set, sounds) plus the draw lists of the scene and the UI
// cameras.
static void BM_SoundBoardTenFingers(benchmark::State& state) {
    BenchApp app(BenchApp::ViewType::SOUND);
    if (!app.Open(&Game::Main::Controller::SceneController::soundView)) {
        state.SkipWithError("the sound boards did not open from " PLINKY_DATA_DIR);
        return;
    }
    SoundView* view = app.Controller()->soundView.get();
    view->SetSelectSound(static_cast<int>(state.range(0)) - 1);
    constexpr int kFingers = 10, kCycle = 24;
    auto at = [&](int f, long frame) {
        const float wobble =
            0.3f * std::sin(static_cast<float>(frame) * 0.2f + static_cast<float>(f));
        const auto column = static_cast<float>(f % 5 + 1);
        Vec3 world{2.52f * column - 7.58f + wobble, f < 5 ? -2.4f : -4.1f, 0.0f};
        Vec3 s = Camera::main()->WorldToScreenPoint(world);
        return Vec2{s.x, s.y};
    };
    long frame = 0;
    std::size_t vertices = 0;
    for (auto _ : state) {
        ++frame;
        for (int f = 0; f < kFingers; ++f) {
            const long phase = (frame + 2 * f) % kCycle;
            if (phase == 0)
                InputFeed::FingerDown(f, at(f, frame));
            else if (phase == kCycle - 1)
                InputFeed::FingerUp(f, at(f, frame));
            else if (frame > 2 * f)
                InputFeed::FingerMove(f, at(f, frame));
        }
        app.loop.Step(1.0 / 60.0);
        vertices = Renderer::BuildScene(1920, 1080).vertices().size();
        vertices += Renderer::BuildUi(1920, 1080).vertices().size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_SoundBoardTenFingers)
    ->DenseRange(1, 6)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1800);
