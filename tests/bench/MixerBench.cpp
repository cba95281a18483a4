#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

using namespace Engine;

namespace {

constexpr int kBlock = 256;

std::shared_ptr<const AudioClip> Tone(int channels, double hz, double seconds, float amp) {
    auto frames = static_cast<std::size_t>(seconds * AudioClip::kSampleRate);
    std::vector<float> s;
    s.reserve(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        auto v =
            amp * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) /
                                              AudioClip::kSampleRate));
        for (int c = 0; c < channels; ++c)
            s.push_back(v);
    }
    return AudioClip::FromSamples("tone", channels, std::move(s));
}

// One backend block with voices playing: alternately mono and stereo, every other one looping,
// each at its own volume. Ended one-shots are restarted at once so every block mixes them all;
// the check (an atomic load per voice) and the odd restart are timed too, and cost next to nothing.
void BM_MixBlock(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const float amp = static_cast<float>(state.range(1)) / 100.0f;
    Mixer mixer;
    std::vector<std::shared_ptr<const AudioClip>> clips;
    std::vector<int> voices;
    for (int i = 0; i < count; ++i) {
        clips.push_back(Tone(1 + i % 2, 220.0 + 17.0 * i, i % 4 < 2 ? 2.0 : 0.7, amp));
        voices.push_back(mixer.AcquireVoice());
        mixer.Start(voices.back(), clips.back(), 0, i % 2 == 0, 0.5f + 0.5f * (i % 3) / 2.0f);
    }
    std::vector<float> out(2 * kBlock);
    for (auto _ : state) {
        mixer.Mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        for (int i = 0; i < count; ++i)
            if (!mixer.IsPlaying(voices[i])) mixer.Start(voices[i], clips[i], 0, false, 1.0f);
    }
    int playing = 0;
    for (int v : voices)
        playing += mixer.IsPlaying(v) ? 1 : 0;
    state.counters["playing"] = playing;
    // Seconds of audio mixed per second of CPU: the block's 5.3 ms budget over its cost.
    state.counters["realtimeX"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBlock / AudioClip::kSampleRate,
        benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kBlock);
}

}  // namespace

// 64 voices quiet enough to pass the limiter untouched, and loud enough to lean on it throughout.
BENCHMARK(BM_MixBlock)->Args({64, 2})->Args({64, 50})->Unit(benchmark::kMicrosecond);
