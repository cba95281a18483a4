#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Scene.h"

using namespace Engine;

// From a sound requested on the main thread to its first sample in the mix, as the headless
// pipeline runs it: the request, then the next 256-frame block. "offset" is where in that block
// the sound began (in samples): the request is applied at the block's start.
static void BM_RequestToFirstSample(benchmark::State& state) {
    Mixer mixer;  // outlives the source that plays through it
    Scene scene;
    FrameLoop loop(scene);
    std::vector<float> tone(4800);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(0.05f * static_cast<float>(i + 1));
    auto clip = AudioClip::FromSamples("tone", 1, tone);
    auto* source = SceneObject::Create("s")->AddComponent<AudioSource>();
    source->SetMixer(&mixer);
    source->SetClip(clip);
    std::vector<float> block(512);
    long long offset = 0;
    for (auto _ : state) {
        source->Play();
        mixer.Mix(block.data(), 256);
        int first = 0;
        while (first < 256 && block[2 * first] == 0.0f)
            ++first;
        offset = first;
        benchmark::DoNotOptimize(block.data());
        source->Stop();
        mixer.Mix(block.data(), 256);
    }
    state.counters["offset"] = static_cast<double>(offset);
}
BENCHMARK(BM_RequestToFirstSample)->Unit(benchmark::kMicrosecond);
