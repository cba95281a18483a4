/*
 * Times two ways of asking which colliders lie under one point, against the same population. Both
 * benchmarks fill a fresh scene, then repeat a single query into a reused result vector. Their hit
 * counters come from the last query, so the two can be compared directly.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics2D.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

using namespace Engine;

namespace {

constexpr int kOverlapping = 4;
constexpr Vec2 kProbe{0.3f, 0.3f};

// count colliders on layer 8, turned and scaled a little: a grid away from the probe plus a
// few stacked on it at different depths.
void Populate(int count) {
    for (int i = 0; i < count; ++i) {
        SceneObject* go = SceneObject::Create("Box");
        go->SetLayer(8);
        // Spaces the stacked boxes evenly through the creation order: with 500, every 125th goes
        // to the origin (0, 125, 250, 375), at depths 0, 6, 5 and 4. The count must be at least 4,
        // or the divisor becomes zero.
        bool onProbe = i % (count / kOverlapping) == 0;
        float x = onProbe ? 0.0f : 2.0f + static_cast<float>(i % 100) * 1.5f;
        float y = onProbe ? 0.0f : static_cast<float>(i / 100) * 1.5f;
        go->transform()->SetLocalPosition({x, y, static_cast<float>(i % 7)});
        go->transform()->SetLocalEulerAngles({0, 0, static_cast<float>(i % 30)});
        go->transform()->SetLocalScale({1.2f, 0.9f, 1});
        go->AddComponent<BoxCollider>();
    }
}

void BM_OverlapPointAll(benchmark::State& state) {
    Scene scene;
    // Objects are created without naming a scene, so this one is made current before Populate
    // runs.
    scene.MakeCurrent();
    Populate(static_cast<int>(state.range(0)));
    std::vector<BoxCollider*> out;
    // Room for 16 is well above the four stacked boxes.
    out.reserve(16);
    int found = 0;
    for (auto _ : state) {
        found = Physics2D::OverlapPointAll(kProbe, 1 << 8, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hits"] = found;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RaycastAllPoint(benchmark::State& state) {
    Scene scene;
    scene.MakeCurrent();
    Populate(static_cast<int>(state.range(0)));
    std::vector<RaycastHit2D> out;
    out.reserve(16);
    int found = 0;
    for (auto _ : state) {
        // With a zero direction the ray never leaves the probe point, whatever the distance.
        found = Physics2D::RaycastAll(kProbe, {0, 0}, 100.0f, 1 << 8, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["hits"] = found;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_OverlapPointAll)->Arg(500)->Arg(5000);
BENCHMARK(BM_RaycastAllPoint)->Arg(500)->Arg(5000);
