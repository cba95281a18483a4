/*
 * Times particle simulation and draw list building together, as one combined cost. The setup
 * creates the systems and runs each up to a steady population before timing starts. Each timed
 * pass then advances every system by a sixtieth of a second and rebuilds the list from the result.
 * Simulation is called directly and the frame loop is never stepped.
 */
#include <benchmark/benchmark.h>

#include "platform/device/Random.h"
#include "platform/device/Screen.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/DrawList.h"
#include "platform/scene/Scene.h"
#include "support/SceneCamera.h"

using namespace Engine;

// A busy screen of effects: 120 looping systems kept at 50 live particles each (rate 50, life
// 1 s), simulated one frame and drawn into the scene's draw list per iteration.
static void BM_ParticleFrame(benchmark::State& state) {
    Scene scene;
    FrameLoop loop(scene);
    Screen::SetCurrentResolution(1920, 1080);
    Camera* cam = TestSupport::MakeSceneCamera();
    Random rng(1);
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 120; ++i) {
        SceneObject* go = SceneObject::Create("fx");
        go->transform()->SetLocalPosition(
            {rng.Range(-9.0f, 9.0f), rng.Range(-5.0f, 5.0f), rng.Range(-2.0f, 8.0f)});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->SetMaxParticles(50);
        ps->rateOverTime = 50.0f;
        ps->startLifetime = FloatRange::Constant(1.0f);
        ps->startSpeed = {1.0f, 3.0f};
        ps->startSize = {0.1f, 0.3f};
        ps->startRotation = {0.0f, 360.0f};
        ps->gravity = {0.0f, -2.0f};
        // Seeds run from 1 to 120, so systems with the same settings do not share a seed.
        ps->seed = static_cast<std::uint64_t>(i + 1);
        ps->Play();
        // Warm-up: 90 steps of 1/60 s make 1.5 s, longer than the 1 s lifetime, so timing starts
        // with particles both dying and being born instead of with a filling system.
        for (int f = 0; f < 90; ++f)
            ps->Simulate(1.0f / 60.0f);
        systems.push_back(ps);
    }
    ScenePass pass;
    DrawList list;
    long particles = 0;
    for (auto _ : state) {
        for (ParticleSystem* ps : systems)
            ps->Simulate(1.0f / 60.0f);
        list.Clear();
        pass.Build(*cam, 1920, 1080, list);
        benchmark::DoNotOptimize(list.vertices().data());
        // Four vertices make one particle, so 120 systems of 50 would give 24000 vertices and 6000
        // particles.
        particles = static_cast<long>(list.vertices().size() / 4);
    }
    state.counters["particles"] = static_cast<double>(particles);
    state.counters["batches"] = static_cast<double>(list.batches().size());
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);
