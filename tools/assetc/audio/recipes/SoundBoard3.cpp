// The under-the-sea board: water as shaped noise and drops, the sea creatures as formant voices
// and whistles, the ship's horn and the sonar as simple tones heard far off through the water.
#include "assetc/audio/recipes/RecipeBooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {
namespace {

using namespace Synth;

// 0 outside [0, length], rising over `attack` and falling over `release`.
double Shape(double t, double attack, double length, double release) {
    if (t < 0 || t > length) return 0;
    return Envelope::Rise(t, attack) * Envelope::Rise(length - t, release);
}

// A value eased along a raised cosine from point to point; held before the first and after the
// last.
struct Point {
    double t, v;
};
template <std::size_t N>
double Path(double t, const Point (&p)[N]) {
    if (t <= p[0].t) return p[0].v;
    for (std::size_t i = 1; i < N; ++i) {
        if (t < p[i].t) {
            const double x = Envelope::Rise(t - p[i - 1].t, p[i].t - p[i - 1].t);
            return p[i - 1].v + (p[i].v - p[i - 1].v) * x;
        }
    }
    return p[N - 1].v;
}

// The same sound again `delay` seconds later, softer and duller: how far-off things sound
// across water.
void Echo(Pcm& pcm, double delay, double gain, double dull) {
    Pcm echo = pcm;
    LowPass(echo, dull);
    Mix(pcm, echo, delay, gain);
}

// Fades the clip's last `seconds` out along a raised cosine, so a tail dies away rather than
// stopping.
void FadeOut(Pcm& pcm, double seconds) {
    const std::size_t n = pcm.samples.size();
    const std::size_t fade = std::min(FramesOf(seconds), n);
    for (std::size_t i = 0; i < fade; ++i) {
        pcm.samples[n - 1 - i] *=
            static_cast<float>(Envelope::Rise(static_cast<double>(i), static_cast<double>(fade)));
    }
}

// Rounds off the loudest moments of a clip (a soft tanh curve, its peak kept where it was), so
// a tap's first instant does not hold the whole clip quiet under the peak ceiling.
void Round(Pcm& pcm, double drive) {
    float peak = 0;
    for (float s : pcm.samples)
        peak = std::max(peak, std::fabs(s));
    if (peak <= 0) return;
    const double scale = std::tanh(drive);
    for (float& s : pcm.samples) {
        s = static_cast<float>(peak * std::tanh(drive * s / peak) / scale);
    }
}

// One resonance of a tapped shell: frequency, ring time (s) and level.
struct Mode {
    double hz, decay, level;
};

// A tap: a few milliseconds of soft noise ringing the object's resonances (q = pi f tau).
template <std::size_t N>
Pcm Tap(std::uint32_t seed, const Mode (&modes)[N], double hit, double seconds) {
    Noise noise(seed);
    std::array<Svf, N> ring;
    for (std::size_t i = 0; i < N; ++i) {
        ring[i].Set(modes[i].hz, std::numbers::pi * modes[i].hz * modes[i].decay);
    }
    return Mono(seconds, [&, hit](double t) {
        const double x = Shape(t, hit * 0.4, hit, hit * 0.6) * noise.Next();
        double sum = 0;
        for (std::size_t i = 0; i < N; ++i) {
            ring[i].Process(x);
            sum += modes[i].level * ring[i].Band() / std::sqrt(modes[i].hz * modes[i].decay);
        }
        return sum;
    });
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
    Glottis glottis(3201u, 0.02);
    Formants formants(9.0);
    Oscillator sway;
    Pcm pcm = Mono(kLength, [&](double t) {
        constexpr Point p[] = {{0, 150}, {0.7, 235}, {1.3, 215}, {1.9, 160}};
        const double hz = Path(t, p) * (1 + 0.012 * sway.Sine(2.5));
        const Vowel oo{300 + 60 * Envelope::Rise(t, 0.8), 650, 2200, 1.0, 0.25, 0.02};
        return Shape(t, 0.45, kLength, 0.7) * formants.Process(glottis.Next(hz), oo);
    });
    LowPass(pcm, 1500);
    Echo(pcm, 0.35, 0.3, 800);
    Fit(pcm, 2.4);
    FadeOut(pcm, 0.3);
    return Finish(pcm, 3000);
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
                 return Shape(t, 0.03, kWhistle, 0.12) * whistle.Sine(Path(t, p));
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
        return Shape(t, 0.012, kBurst, 0.4) *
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
    ColouredNoise foam(ColouredNoise::Colour::White, 3502u);
    Svf tone, fizz;
    Wander crackle(3503u, 40);
    return Finish(Mono(kLength,
                       [&](double t) {
                           constexpr Point bright[] = {{0, 500}, {0.8, 2600}, {2.4, 700}};
                           tone.Set(Path(t, bright), 0.7);
                           tone.Process(surf.Next());
                           fizz.Set(3500, 2.0);
                           fizz.Process(foam.Next());
                           const double swell = Shape(t, 0.8, kLength, 1.4);
                           const double froth =
                               Shape(t - 0.7, 0.2, 1.4, 1.0) * (0.5 + 0.5 * crackle.Next());
                           return swell * tone.Low() + 0.12 * froth * fizz.Band();
                       }),
                  5500);
}

// A seagull: two bright "kee-ow"s and a short "kow", through a narrow nasal throat.
Pcm Gull(std::uint32_t seed, double seconds, double scale) {
    Glottis glottis(seed, 0.1);
    Formants formants(5.0);
    return Mono(seconds, [&, seconds, scale](double t) {
        const double x = t / seconds;
        const Point p[] = {{0, 880}, {0.3, 1250}, {1, 760}};
        const Vowel v = Blend(Blend(Vowels::kEe, Vowels::kAh, std::min(1.0, 2.5 * x)),
                              {500, 1000, 2600}, std::max(0.0, x - 0.6) / 0.4);
        return Shape(t, 0.02, seconds, 0.06) *
               formants.Process(glottis.Next(scale * Path(x, p)),
                                {v.f1 * 1.3, v.f2 * 1.15, v.f3, v.a1, v.a2, v.a3});
    });
}

Pcm Seagull() {
    Pcm pcm{1, {}};
    Mix(pcm, Gull(3601u, 0.36, 1.0), 0.0);
    Mix(pcm, Gull(3602u, 0.34, 0.95), 0.45, 0.9);
    Mix(pcm, Gull(3603u, 0.18, 0.9), 0.9, 0.75);
    Fit(pcm, 1.15);
    return Finish(pcm, 6000);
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
        return Shape(t, 0.25, kLength, 0.45) * (mouth.Band() + 0.3 * mouth.Low());
    });
    LowPass(pcm, 900);
    Echo(pcm, 0.45, 0.3, 500);
    Fit(pcm, 2.3);
    FadeOut(pcm, 0.2);
    return Finish(pcm, 2000);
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
    Glottis glottis(seed, 0.12);
    Formants formants(6.0);
    Oscillator under;
    return Mono(kLength, [&, base](double t) {
        const Point p[] = {{0, base * 0.9}, {0.05, base * 1.12}, {0.22, base * 0.82}};
        const double hz = Path(t, p);
        const Vowel r{650, 1200, 1700, 1.0, 0.6, 0.3};
        const Vowel v = Blend(Vowels::kAh, r, Envelope::Rise(t - 0.06, 0.14));
        const double rough = 0.8 + 0.2 * under.Sine(hz / 2);
        return Shape(t, 0.012, kLength, 0.06) * formants.Process(rough * glottis.Next(hz), v);
    });
}

Pcm Seal() {
    Pcm pcm{1, {}};
    Mix(pcm, Ar(4001u, 320), 0.0);
    Mix(pcm, Ar(4002u, 340), 0.3, 0.95);
    Mix(pcm, Ar(4003u, 300), 0.6, 0.9);
    Fit(pcm, 0.9);
    return Finish(pcm, 5000);
}

}  // namespace

std::vector<Recipe> SoundBoard3() {
    return {
        {"sound_3_1", Bubbles},  {"sound_3_2", Whale}, {"sound_3_3", Dolphin},
        {"sound_3_4", Splash},   {"sound_3_5", Waves}, {"sound_3_6", Seagull},
        {"sound_3_7", ShipHorn}, {"sound_3_8", Sonar}, {"sound_3_9", Crab},
        {"sound_3_10", Seal},
    };
}

}  // namespace Assetc::RecipeBooks
