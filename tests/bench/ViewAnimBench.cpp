#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/loop/FrameLoop.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "views/anim/ViewAnim.h"

using namespace Engine;
using Game::Main::View::Anim::ViewAnim;

namespace {

// A background with "Anim" and the objects of paths below it, as a song's layout has them.
SceneObject* MakeBackground(const std::vector<std::string_view>& paths) {
    SceneObject* background = SceneObject::Create("Background");
    SceneObject* anim = SceneObject::Create("Anim", background->transform());
    float k = 0.0f;
    for (std::string_view path : paths) {
        SceneObject* at = anim;
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t slash = path.find('/', start);
            if (slash == std::string_view::npos) slash = path.size();
            std::string part(path.substr(start, slash - start));
            SceneObject* next = at->FindChild(part);
            if (!next) {
                next = SceneObject::Create(part, at->transform());
                next->transform()->SetLocalPosition({0.25f * k, 0.125f * k, 0.0f});
                k += 1.0f;
            }
            at = next;
            start = slash + 1;
        }
    }
    return background;
}

// The parts of the third song's background: the set with the most components (fifteen).
const std::vector<std::string_view> kThirdSong = {"Monster1",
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
const std::vector<std::string_view> kFifthSong = {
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
    SceneObject* background = MakeBackground(number == 5 ? kFifthSong : kThirdSong);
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
