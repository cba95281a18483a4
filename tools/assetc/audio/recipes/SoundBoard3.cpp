// The under-the-sea board: water as shaped noise and drops, the sea creatures as formant voices
// and whistles, the ship's horn and the sonar as simple tones heard far off through the water.
#include "assetc/audio/recipes/RecipeBooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "assetc/audio/Contour.h"
#include "assetc/audio/Struck.h"
#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {
namespace {

using namespace Synth;

// How a sound far off reaches us across the water: nothing brighter than `dull` Hz, then the
// same sound again `delay` seconds later off the far shore, softer and duller still
// (`echoDull`); cut to `seconds`, its tail let die away over `fade`.
struct Far {
    double dull, delay, echoDull, seconds, fade;
};
Pcm AcrossWater(Pcm pcm, const Far& far) {
    LowPass(pcm, far.dull);
    Pcm echo = pcm;
    LowPass(echo, far.echoDull);
    Mix(pcm, echo, far.delay, 0.3);
    Fit(pcm, far.seconds);
    FadeOut(pcm, far.fade);
    return pcm;
}

// One big bubble: a low round "blub", its pitch rising as it wobbles free.
Pcm Blub(double hz, double decay, double seconds) {
    Oscillator osc;
    return Mono(seconds, [&, hz, decay](double t) {
        const double up = hz * (1 + 1.2 * (1 - std::exp(-t / 0.04)));
        return Envelope::AttackDecay(t, 0.006, decay) * osc.Sine(up);
    });
}

// Blub-blub: two gulps of big bubbles, then a few small ones trickling up.
Pcm Bubbles() {
    Pcm pcm{1, {}};
    Mix(pcm, Blub(230, 0.07, 0.3), 0.0);
    Mix(pcm, Blub(300, 0.05, 0.25), 0.06, 0.6);
    Mix(pcm, Blub(210, 0.07, 0.3), 0.34, 0.95);
    Mix(pcm, Blub(280, 0.05, 0.25), 0.4, 0.6);
    Noise noise(3101u);
    for (double at = 0.62; at < 1.0; at += noise.Uniform(0.05, 0.09)) {
        Mix(pcm, Blub(noise.Uniform(420, 640), 0.03, 0.15), at, noise.Uniform(0.25, 0.4));
    }
    Fit(pcm, 1.2);
    return Finish(pcm, 3000);
}

// A whale singing "wooo": a slow, smooth voice that swells and bends up and down, and its echo.
Pcm Whale() {
    constexpr double kLength = 1.9;
    Oscillator sway;
    Pcm pcm = Call(
        kLength, {3201u, 0.02, 9.0},
        [&](double t) {
            constexpr Point p[] = {{0, 150}, {0.7, 235}, {1.3, 215}, {1.9, 160}};
            return Path(t, p) * (1 + 0.012 * sway.Sine(2.5));
        },
        [](double t) {
            return Vowel{300 + 60 * Envelope::Rise(t, 0.8), 650, 2200, 1.0, 0.25, 0.02};  // oo
        },
        [](double t) { return Envelope::Bump(t, kLength, 0.45, 0.7); });
    return Finish(
        AcrossWater(std::move(pcm),
                    {.dull = 1500, .delay = 0.35, .echoDull = 800, .seconds = 2.4, .fade = 0.3}),
        3000);
}

// A dolphin: a creak of quick clicks, then a whistle that swoops up, down and up again.
Pcm Dolphin() {
    Pcm pcm{1, {}};
    constexpr Mode kClick[] = {{3200, 0.002, 1.0}, {2100, 0.002, 0.5}};
    Noise noise(3301u);
    double gap = 0.06;
    std::uint32_t seed = 3302u;
    for (double at = 0.0; at < 0.42; at += gap) {
        Mix(pcm, Tap(seed++, kClick, 0.0015, 0.02), at, noise.Uniform(0.7, 1.0));
        gap = std::max(0.022, gap * 0.88);
    }
    Oscillator whistle;
    constexpr double kWhistle = 0.7;
    Mix(pcm,
        Mono(kWhistle,
             [&](double t) {
                 constexpr Point p[] = {
                     {0, 2800}, {0.15, 4600}, {0.32, 3400}, {0.5, 5000}, {0.7, 3900}};
                 return Envelope::Bump(t, kWhistle, 0.03, 0.12) * whistle.Sine(Path(t, p));
             }),
        0.5, 0.6);
    Fit(pcm, 1.3);
    return Finish(pcm, 6000);
}

// A splash: a burst of water falling from bright to dull over a soft low plunge, then drops.
Pcm Splash() {
    constexpr double kBurst = 0.6;
    ColouredNoise water(ColouredNoise::Colour::Pink, 3401u);
    Svf spray;
    Oscillator plunge;
    Pcm pcm = Mono(kBurst, [&](double t) {
        spray.Set(2600 * std::exp(-t / 0.25) + 500, 1.2);
        spray.Process(water.Next());
        const double low = 110 + 80 * std::exp(-t / 0.05);
        return Envelope::Bump(t, kBurst, 0.012, 0.4) *
               (spray.Band() + 0.25 * std::exp(-t / 0.08) * plunge.Sine(low));
    });
    Noise noise(3402u);
    for (double at = 0.2; at < 0.95; at += noise.Uniform(0.05, 0.14)) {
        const double from = noise.Uniform(900, 1700);
        Mix(pcm, Plip(from, from * 1.6, 0.01, 0.02, 0.08), at, noise.Uniform(0.1, 0.25));
    }
    Fit(pcm, 1.1);
    return Finish(pcm, 5000);
}

// One wave washing up the sand: the surf swells and breaks, then hisses back out, darker as
// it goes, with a fizz of foam.
Pcm Waves() {
    constexpr double kLength = 2.4;
    ColouredNoise surf(ColouredNoise::Colour::Pink, 3501u);
    Svf tone;
    ColouredNoise foam(ColouredNoise::Colour::White, 3502u);
    Svf fizz;
    fizz.Set(3500, 2.0);
    Wander crackle(3503u, 40);
    return Finish(Mono(kLength,
                       [&](double t) {
                           constexpr Point bright[] = {{0, 500}, {0.8, 2600}, {2.4, 700}};
                           tone.Set(Path(t, bright), 0.7);
                           tone.Process(surf.Next());
                           fizz.Process(foam.Next());
                           const double swell = Envelope::Bump(t, kLength, 0.8, 1.4);
                           const double froth = Envelope::Bump(t - 0.7, 1.4, 0.2, 1.0) *
                                                (0.5 + 0.5 * crackle.Next());
                           return swell * tone.Low() + 0.12 * froth * fizz.Band();
                       }),
                  5500);
}

// A seagull: two bright "kee-ow"s and a short "kow", through a narrow nasal throat.
Pcm Gull(std::uint32_t seed, double seconds, double scale) {
    return Call(
        seconds, {seed, 0.1, 5.0},
        [=](double t) {
            constexpr Point p[] = {{0, 880}, {0.3, 1250}, {1, 760}};
            return scale * Path(t / seconds, p);
        },
        [=](double t) {
            const double x = t / seconds;
            const Vowel v = Blend(Blend(Vowels::kEe, Vowels::kAh, std::min(1.0, 2.5 * x)),
                                  {500, 1000, 2600}, std::max(0.0, x - 0.6) / 0.4);
            return Vowel{v.f1 * 1.3, v.f2 * 1.15, v.f3, v.a1, v.a2, v.a3};
        },
        [=](double t) { return Envelope::Bump(t, seconds, 0.02, 0.06); });
}

Pcm Seagull() {
    return Finish(Arrange({{Gull(3601u, 0.36, 1.0), 0.0},
                           {Gull(3602u, 0.34, 0.95), 0.45, 0.9},
                           {Gull(3603u, 0.18, 0.9), 0.9, 0.75}},
                          1.15),
                  6000);
}

// A ship's horn far across the water: a deep, steady blare, soft at its edges, and its echo.
Pcm ShipHorn() {
    constexpr double kLength = 1.6;
    Oscillator a, b;
    Svf mouth;
    mouth.Set(320, 1.2);
    Pcm pcm = Mono(kLength, [&](double t) {
        constexpr double kHz = 98;                             // G2
        const double blare = a.Saw(kHz) + b.Saw(kHz * 1.004);  // two reeds, beating slowly
        mouth.Process(blare);
        return Envelope::Bump(t, kLength, 0.25, 0.45) * (mouth.Band() + 0.3 * mouth.Low());
    });
    return Finish(
        AcrossWater(std::move(pcm),
                    {.dull = 900, .delay = 0.45, .echoDull = 500, .seconds = 2.3, .fade = 0.2}),
        2000);
}

// A sonar ping: one pure note, and its echo coming back twice, fainter each time.
Pcm Sonar() {
    Oscillator tone, wide;
    Pcm pcm = Mono(0.8, [&](double t) {
        constexpr double kHz = 1320;
        return Envelope::AttackDecay(t, 0.006, 0.22) *
               (tone.Sine(kHz) + 0.3 * wide.Sine(kHz * 1.004));
    });
    Pcm echo = pcm;
    Mix(pcm, echo, 0.75, 0.35);
    Mix(pcm, echo, 1.5, 0.12);
    Fit(pcm, 2.2);
    FadeOut(pcm, 0.2);
    return Finish(pcm, 5000);
}

// A crab snapping its claws: quick dry click-clacks of shell on shell.
Pcm Crab() {
    constexpr Mode kClick[] = {{3100, 0.014, 1.0}, {4600, 0.006, 0.3}, {2200, 0.009, 0.3}};
    constexpr Mode kClack[] = {{1900, 0.016, 1.0}, {2900, 0.009, 0.45}, {1200, 0.01, 0.3}};
    Pcm pcm{1, {}};
    std::uint32_t seed = 3901u;
    for (double at : {0.005, 0.3, 0.6, 0.9}) {
        Mix(pcm, Tap(seed++, kClick, 0.003, 0.08), at);
        Mix(pcm, Tap(seed++, kClack, 0.003, 0.08), at + 0.09, 0.9);
    }
    Fit(pcm, 1.1);
    Round(pcm, 2.0);
    return Finish(pcm, 6000);
}

// A seal's "ar! ar! ar!": short open barks that close towards an "r", a little honk in them.
Pcm Ar(std::uint32_t seed, double base) {
    constexpr double kLength = 0.22;
    const Point pitch[] = {{0, base * 0.9}, {0.05, base * 1.12}, {0.22, base * 0.82}};
    return Call(
        kLength, {seed, 0.12, 6.0, 0.2}, [&](double t) { return Path(t, pitch); },
        [](double t) {
            constexpr Vowel r{650, 1200, 1700, 1.0, 0.6, 0.3};
            return Blend(Vowels::kAh, r, Envelope::Rise(t - 0.06, 0.14));
        },
        [](double t) { return Envelope::Bump(t, kLength, 0.012, 0.06); });
}

Pcm Seal() {
    return Finish(
        Arrange({{Ar(4001u, 320), 0.0}, {Ar(4002u, 340), 0.3, 0.95}, {Ar(4003u, 300), 0.6, 0.9}},
                0.9),
        5000);
}

}  // namespace

std::vector<Recipe> SoundBoard3() {
    return Board(3, {Bubbles, Whale, Dolphin, Splash, Waves, Seagull, ShipHorn, Sonar, Crab, Seal});
}

}  // namespace Assetc::RecipeBooks
