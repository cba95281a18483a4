#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/loop/FrameLoop.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "viewanim/AnimScene.h"
#include "views/anim/ViewAnim.h"

using namespace Engine;
using Game::Main::View::Anim::ViewAnim;

namespace {

// The parts of the third song's background: the set with the most components (fifteen).
const std::vector<std::string> kThirdSong = {"Monster1",
                                             "Monster1/LeftHand",
                                             "Monster1/RightHand",
                                             "Monster2",
                                             "Monster3",
                                             "Monster3/RightHand",
                                             "Monster4",
                                             "Monster4/LeftHand",
                                             "Monster4/RightHand",
                                             "Monster5",
                                             "Monster5/LeftLeg/Sprite",
                                             "Monster5/RightLeg/Sprite",
                                             "Monster6",
                                             "Monster7",
                                             "Monster8"};

// The fifth song's: the car with four wheels and two scrolling rows of three and two tiles.
const std::vector<std::string> kFifthSong = {
    "Monster7/Hand", "Car/Monster1/Hand", "Car/Monster2", "Car/Monster3",
    "Car/Monster4",  "Car/Monster5",      "Car/Monster6", "Loop1/A",
    "Loop1/B",       "Loop1/C",           "Loop2/A",      "Loop2/B",
    "Car/Tyre/1",    "Car/Tyre/2",        "Car/Tyre/3",   "Car/Tyre/4"};

// One engine frame with a song's background animating, every part playing (number 0: the same
// scene with no set, the engine's own cost).
void BM_AnimatedBackgroundFrame(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    Scene scene;
    FrameLoop loop(scene);
    SceneObject* background = ViewAnimTest::MakeBackground(number == 5 ? kFifthSong : kThirdSong);
    ViewAnim* set = nullptr;
    if (number != 0) {
        set = ViewAnim::Attach(background, ViewAnim::Kind::Music, number);
        if (!set) {
            state.SkipWithError("the set did not attach");
            return;
        }
        loop.Step(1.0 / 60.0);
        set->InitAnim();
        set->IsPlaying(true);
    }
    for (int i = 0; i < 60; ++i)
        loop.Step(1.0 / 60.0);
    for (auto _ : state)
        loop.Step(1.0 / 60.0);
    state.counters["components"] = set ? static_cast<double>(set->anims().size()) : 0.0;
}
BENCHMARK(BM_AnimatedBackgroundFrame)
    ->ArgName("song")
    ->Arg(0)
    ->Arg(3)
    ->Arg(5)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
