#include <benchmark/benchmark.h>

#include <vector>

#include "BenchApp.h"
#include "platform/audio/Mixer.h"
#include "platform/input/InputFeed.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "views/music/MusicalGroupView.h"

using namespace Engine;

using Game::Main::View::MusicalGroupView;

namespace {

// A frame of the real band stage with every spot playing: the engine step (the poll, the five
// members' skeletons, the clock) and the draw lists of the scene and UI cameras. With the arg 1 a
// finger taps a spot every 30 frames, so members swap and the parts are set in step all along;
// with 0 nobody touches. The mixer is pulled for a frame's worth of sound each frame, as the
// sound card would, so the five parts and the fades of each setting are in the figure.
void BM_BandStageFiveSpots(benchmark::State& state) {
    BenchApp app(BenchApp::ViewType::MUSICAL_GROUP);
    if (!app.Open(&Game::Main::Controller::SceneController::musicalGroupView)) {
        state.SkipWithError("the band stage did not open from " PLINKY_DATA_DIR);
        return;
    }
    MusicalGroupView* view = app.Controller()->musicalGroupView.get();
    for (int n : {1, 2, 3, 5})
        view->ChangeItem(view->groupBtns[static_cast<std::size_t>(n - 1)]);
    const bool tapping = state.range(0) != 0;
    auto spot = [&](long k) {
        Vec3 p = view->groupBtns[static_cast<std::size_t>(k % 5)].trans->position();
        Vec3 s = Camera::main()->WorldToScreenPoint(p);
        return Vec2{s.x, s.y};
    };
    std::vector<float> block(2 * 800);
    Mixer& mixer = Mixer::Shared();
    long frame = 0;
    std::size_t vertices = 0;
    for (auto _ : state) {
        ++frame;
        if (tapping && frame % 30 == 0) {
            // No tap ever silences a spot: five play throughout.
            view->groupBtns[static_cast<std::size_t>((frame / 30) % 5)].changNum = 1;
            InputFeed::FingerDown(0, spot(frame / 30));
        }
        if (tapping && frame % 30 == 1) InputFeed::FingerUp(0, spot(frame / 30));
        app.loop.Step(1.0 / 60.0);
        vertices = Renderer::BuildScene(1920, 1080).vertices().size();
        vertices += Renderer::BuildUi(1920, 1080).vertices().size();
        benchmark::DoNotOptimize(vertices);
        mixer.CollectGarbage();
        mixer.Mix(block.data(), 800);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["voices"] = static_cast<double>(mixer.voicesInUse());
}

}  // namespace

BENCHMARK(BM_BandStageFiveSpots)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(1800);
