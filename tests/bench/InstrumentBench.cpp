#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "BenchApp.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/input/InputFeed.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "views/music/InstrumentView.h"

using namespace Engine;

using Game::Main::View::InstrumentView;

// One frame of the real instruments with eleven fingers sliding to and fro (ids 1 to 11: twelve
// touches at once are a palm and play nothing). Arg 0 plays as a child does: ten fingers on the
// note buttons, each entering another every few frames (the outermost two now and then slide off
// the row's ends into fireworks), one over the scene leaving its fireworks trail. Arg 1 sweeps
// the ten at about a button a frame. Either way the player is posing nearly all the time. A
// frame is the engine step (touch poll, hit tests, notes, effects, the player's skeleton) plus
// the draw lists of the scene and the UI cameras.
static void BM_InstrumentElevenFingers(benchmark::State& state) {
    BenchApp app(BenchApp::ViewType::INSTRUMENT);
    if (!app.Open(&Game::Main::Controller::SceneController::instrumentView)) {
        state.SkipWithError("the instruments did not open from " PLINKY_DATA_DIR);
        return;
    }
    InstrumentView* view = app.Controller()->instrumentView.get();
    const bool fast = state.range(0) == 1;
    const float rate = fast ? 0.6f : 0.15f, reach = fast ? 2.4f : 1.6f;
    constexpr int kFingers = 11;
    auto at = [&](int f, long frame) {
        float swing = reach * std::sin(static_cast<float>(frame) * rate + static_cast<float>(f));
        Vec3 world = f < 10 ? Vec3{-5.73f + 1.27f * static_cast<float>(f) + swing, -3.96f, 0.0f}
                            : Vec3{swing, 1.5f, 0.0f};
        Vec3 s = Camera::main()->WorldToScreenPoint(world);
        return Vec2{s.x, s.y};
    };
    for (int f = 0; f < kFingers; ++f)
        InputFeed::FingerDown(f + 1, at(f, 0));
    long frame = 0;
    std::size_t vertices = 0;
    double notes = 0, fireworks = 0, posing = 0;
    for (auto _ : state) {
        ++frame;
        for (int f = 0; f < kFingers; ++f)
            InputFeed::FingerMove(f + 1, at(f, frame));
        app.loop.Step(1.0 / 60.0);
        vertices = Renderer::BuildScene(1920, 1080).vertices().size();
        vertices += Renderer::BuildUi(1920, 1080).vertices().size();
        benchmark::DoNotOptimize(vertices);
        notes +=
            BenchApp::Live("EfcNote1") + BenchApp::Live("EfcNote2") + BenchApp::Live("EfcNote3");
        fireworks += BenchApp::Live("EfcFireworks");
        if (SkeletonAnimation* anim = view->curAnim.Get())
            posing += anim->currentAnimationName().starts_with(InstrumentView::poseAnimName);
    }
    state.counters["notesLive"] = notes / static_cast<double>(frame);
    state.counters["fireworksLive"] = fireworks / static_cast<double>(frame);
    state.counters["posing"] = posing / static_cast<double>(frame);
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_InstrumentElevenFingers)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1800);
