/*
 * Times one full build of a scene's draw list from a seeded random population. The camera, four
 * textures and requested number of sprites are set up once, outside the timing. Each timed pass
 * then empties the same list and fills it again through the same camera. The frame loop is never
 * stepped, so no frame work enters the result.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/device/Random.h"
#include "platform/device/Screen.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "support/SceneCamera.h"

using namespace Engine;

// Building the scene's draw list: cull, sort by depth, transform four corners and batch, for
// sprites spread over four atlas pages at random depths.
static void BM_BuildDrawList(benchmark::State& state) {
    Scene scene;
    FrameLoop loop(scene);
    Screen::SetCurrentResolution(1920, 1080);
    Camera* cam = TestSupport::MakeSceneCamera();

    std::vector<std::shared_ptr<Sprite>> pages;
    for (int i = 0; i < 4; ++i) {
        auto s = std::make_shared<Sprite>();
        s->texture = Texture::FromRgba(4, 4, std::vector<std::uint8_t>(64, 255));
        s->rect = {0, 0, 4, 4};
        pages.push_back(s);
    }
    Random rng(1);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        SceneObject* go = SceneObject::Create("s");
        go->transform()->SetLocalPosition(
            {rng.Range(-9.0f, 9.0f), rng.Range(-5.0f, 5.0f), rng.Range(-2.0f, 8.0f)});
        go->transform()->SetLocalEulerAngles({0, 0, rng.Range(0.0f, 360.0f)});
        // Depth and page are drawn independently, so neighbours in depth order often differ in
        // texture, which works against batching. Valid page indexes are 0 to 3.
        go->AddComponent<SpriteRenderer>()->SetSprite(pages[rng.Range(0, 4)]);
    }
    ScenePass pass;
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        pass.Build(*cam, 1920, 1080, list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.counters["batches"] = static_cast<double>(list.batches().size());
    // The item rate counts sprites in the scene, 5000 a pass, whether or not culling drops them.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BuildDrawList)->Arg(5000)->Unit(benchmark::kMicrosecond);
