// The sounds of the fireworks: the climbing whistle and three bursts.
#include "assetc/audio/recipes/RecipeBooks.h"

#include <cmath>
#include <cstdint>

#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {
namespace {

using namespace Synth;

// A whistle climbing with breath around it, over a soft launch puff.
Pcm FireworksFire() {
    Oscillator whistle;
    Svf breath, puff;
    puff.Set(500, 0.7);
    Noise noise(53u);
    return Finish(Mono(1.3, [&](double t) {
        const double hz = 700 * std::pow(2.6, t / 1.3) * (1 + 0.01 * std::sin(kTwoPi * 6 * t));
        breath.Set(hz, 6.0);
        const double n = noise.Next();
        breath.Process(n);
        puff.Process(n);
        const double swell = Envelope::Bump(t, 1.3, 0.18);
        return swell * (0.5 * whistle.Sine(hz) + 0.6 * breath.Band()) +
               1.5 * Envelope::AttackDecay(t, 0.01, 0.08) * puff.Low();
    }));
}

struct Burst {
    std::uint32_t seed;
    double boomHz;
    int sparks;
    double sparkLo, sparkHi;
};

// A soft boom (low noise and a falling sine, with a slow attack so it never bangs) followed by a
// shower of small pings.
Pcm FireworksExplode(const Burst& b) {
    Noise noise(b.seed);
    Oscillator sine;
    Svf rumble, rumble2;
    rumble.Set(220, 0.7);
    rumble2.Set(220, 0.7);
    Pcm pcm = Mono(2.2, [&](double t) {
        rumble.Process(noise.Next());
        rumble2.Process(rumble.Low());
        const double hz = b.boomHz * (1 + 0.8 * std::exp(-t / 0.08));
        return Envelope::AttackDecay(t, 0.015, 0.3) * (0.8 * sine.Sine(hz) + 2.5 * rumble2.Low());
    });
    for (int i = 0; i < b.sparks; ++i) {
        const double at = 0.12 + 1.6 * std::pow(noise.Uniform(0, 1), 1.6);
        const double hz = noise.Uniform(b.sparkLo, b.sparkHi);
        const double level = 0.12 * std::exp(-at / 0.9) * noise.Uniform(0.4, 1.0);
        Mix(pcm,
            Mono(0.06,
                 [osc = Oscillator(), hz](double t) mutable {
                     return Envelope::AttackDecay(t, 0.002, 0.012) * osc.Sine(hz);
                 }),
            at, level);
    }
    pcm.samples.resize(FramesOf(2.2), 0.0f);
    return Finish(pcm, 6000);
}

Pcm FireworksExplode1() {
    return FireworksExplode({61u, 52, 60, 1800, 3800});
}
Pcm FireworksExplode2() {
    return FireworksExplode({62u, 64, 80, 2200, 4200});
}
Pcm FireworksExplode3() {
    return FireworksExplode({63u, 56, 45, 1500, 3200});
}

}  // namespace

std::vector<Recipe> Fireworks() {
    return {
        {"sound_fireworks_fire", FireworksFire},
        {"sound_fireworks_explode_1", FireworksExplode1},
        {"sound_fireworks_explode_2", FireworksExplode2},
        {"sound_fireworks_explode_3", FireworksExplode3},
    };
}

}  // namespace Assetc::RecipeBooks
