#include <benchmark/benchmark.h>

#include "BenchApp.h"
#include "platform/input/InputFeed.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "views/play/BalloonObject.h"
#include "views/play/BalloonView.h"

using namespace Engine;

// One frame of the real balloon scene (the built data folder) with all three balloons in play:
// fingers hold them for 1.5 s, so they swell and turn full, then let go for 2.5 s while they
// whizz, pop and come back. A frame is the engine step (touch poll, balloons, effects) plus
// building the scene's draw list.
static void BM_BalloonSceneFrame(benchmark::State& state) {
    BenchApp app(BenchApp::ViewType::BALLOON);
    FrameLoop& loop = app.loop;
    if (!app.Open(&Game::Main::Controller::SceneController::balloonView)) {
        state.SkipWithError("the balloon scene did not open from " PLINKY_DATA_DIR);
        return;
    }
    Vec2 stands[3];
    for (int i = 0; i < 3; ++i) {
        Vec3 p = Game::Main::View::BalloonView::balloonPoints[static_cast<std::size_t>(i)];
        Vec3 s = Camera::main()->WorldToScreenPoint({p.x, p.y + 0.1f, 0.0f});
        stands[i] = {s.x, s.y};
    }
    ScenePass pass;
    DrawList list;
    long frame = 0, busy = 0;
    const auto& balloons = Client::Instance->sceneClr->balloonView->Balloons();
    for (auto _ : state) {
        long phase = frame++ % 240;
        for (int i = 0; i < 3; ++i) {
            if (phase == 0) InputFeed::FingerDown(i, stands[i]);
            if (phase == 90) InputFeed::FingerUp(i, stands[i]);
        }
        loop.Step(1.0 / 60.0);
        list.Clear();
        pass.Build(*Camera::main(), 1920, 1080, list);
        benchmark::DoNotOptimize(list.vertices().data());
        for (const auto& b : balloons)
            busy += b && b->state() != Game::Main::View::Component::BalloonObject::State::StateA;
    }
    // How many of the three balloons were away from their stands, on average.
    state.counters["balloonsInPlay"] = static_cast<double>(busy) / static_cast<double>(frame);
    state.counters["vertices"] = static_cast<double>(list.vertices().size());
}
BENCHMARK(BM_BalloonSceneFrame)->Unit(benchmark::kMicrosecond)->Iterations(2400);
