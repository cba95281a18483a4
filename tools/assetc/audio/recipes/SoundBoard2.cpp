// The home board: the house's bells, clocks and gadgets, and a sneeze. Bells are sums of
// decaying partials, knocks and ticks are short taps ringing a few resonances of wood or metal;
// the cuckoo is a note list.
#include "assetc/audio/recipes/RecipeBooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "assetc/audio/Contour.h"
#include "assetc/audio/Struck.h"
#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {
namespace {

using namespace Synth;

// "Ding-dong": two tone bars a major third apart, the high one first.
Pcm Doorbell() {
    constexpr Partial kBar[] = {{1.0, 1.0, 0.55},
                                {1.003, 0.3, 0.7},
                                {2.0, 0.08, 0.3},
                                {2.76, 0.18, 0.18},
                                {5.4, 0.05, 0.06}};
    Pcm ding = Struck(MidiHz(76), kBar, 0.004, 1.5);  // E5
    // The striker's damper falls back on the ding as the dong sounds, so the dong stands out.
    for (std::size_t i = 0; i < ding.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        ding.samples[i] *= static_cast<float>(1 - 0.75 * Envelope::Rise(t - 0.5, 0.15));
    }
    Pcm pcm = Arrange({{ding, 0.0}, {Struck(MidiHz(72), kBar, 0.004, 1.5), 0.5}}, 2.0);  // C5
    FadeOut(pcm, 0.4);
    return Finish(pcm, 6000);
}

// An old telephone's bell: the clapper trembling between two small bells twenty times a second,
// "brrring" twice.
Pcm Telephone() {
    constexpr double kStrikes = 20;
    constexpr double kBursts[] = {0.0, 0.65};
    constexpr double kBurst = 0.4;
    const double bells[2][3] = {{1180, 2950, 4130}, {1400, 3500, 4900}};
    const double levels[3] = {1.0, 0.45, 0.2};
    std::array<Oscillator, 6> osc;
    // The level each bell rings at, from every strike so far: a sharp fall and a longer ring.
    const auto ring = [&](double t, int bell) {
        double sum = 0;
        for (double start : kBursts) {
            for (int k = 0; k < kBurst * kStrikes; ++k) {
                const double at = start + (k + 0.5 * bell) / kStrikes;
                const double soft = std::min(1.0, 0.35 + 0.65 * k / 3.0);  // the first taps lighter
                sum += soft * (Envelope::AttackDecay(t - at, 0.003, 0.045) +
                               0.015 * Envelope::AttackDecay(t - at, 0.003, 0.15));
            }
        }
        return sum;
    };
    Pcm pcm = Mono(1.6, [&](double t) {
        double sum = 0;
        for (int b = 0; b < 2; ++b) {
            const double level = ring(t, b);
            for (int p = 0; p < 3; ++p) {
                sum += level * levels[p] * osc[3 * b + p].Sine(bells[b][p]);
            }
        }
        return sum;
    });
    FadeOut(pcm, 0.3);
    return Finish(pcm, 5500);
}

// Tick-tock: a hollow wooden tick and a lower tock, twice, half a second apart.
Pcm Clock() {
    constexpr Mode kTick[] = {{2600, 0.03, 1.0}, {3900, 0.012, 0.35}, {1150, 0.025, 0.45}};
    constexpr Mode kTock[] = {{1500, 0.035, 1.0}, {2300, 0.015, 0.4}, {650, 0.035, 0.5}};
    Pcm pcm = Arrange({{Tap(1201u, kTick, 0.004, 0.2), 0.005},
                       {Tap(1202u, kTock, 0.004, 0.2), 0.505},
                       {Tap(1203u, kTick, 0.004, 0.2), 1.005},
                       {Tap(1204u, kTock, 0.004, 0.2), 1.505}},
                      1.75);
    Round(pcm, 1.5);
    return Finish(pcm, 6000);
}

// Knock-knock: knuckles on a wooden door, the panel's low boom under the rap.
Pcm Knock() {
    constexpr Mode kDoor[] = {
        {170, 0.08, 1.0}, {410, 0.05, 0.8}, {930, 0.03, 0.5}, {2000, 0.012, 0.2}};
    Pcm pcm = Arrange(
        {{Tap(1501u, kDoor, 0.008, 0.3), 0.005}, {Tap(1502u, kDoor, 0.008, 0.3), 0.245, 0.9}},
        0.75);
    Round(pcm, 2.0);
    return Finish(pcm, 4000);
}

// A kettle coming to the boil: a breath of steam, then a soft whistle rising out of it and
// lifted off the hob before it gets shrill.
Pcm Kettle() {
    constexpr double kLength = 1.7;
    Oscillator tone, octave, warble;
    Svf steam;
    steam.Set(2300, 3.0);
    Noise noise(1601u);
    Wander drift(1602u, 6);
    return Finish(Mono(kLength,
                       [&](double t) {
                           const double whistle = Envelope::Rise(t - 0.2, 0.5);
                           const double hz = (1900 + 550 * Envelope::Rise(t - 0.2, 1.0)) *
                                             (1 + 0.008 * warble.Sine(5.5) + 0.004 * drift.Next());
                           steam.Process(noise.Next());
                           const double fade = Envelope::Bump(t, kLength, 0.3, 0.4);
                           return fade * (0.6 * (1 - 0.5 * whistle) * steam.Band() +
                                          whistle * (tone.Sine(hz) + 0.08 * octave.Sine(2 * hz)));
                       }),
                  5500);
}

// The rubber duck, squeezed twice: air squeaking through its reed, up and down again.
Pcm Squeak(std::uint32_t seed) {
    constexpr double kLength = 0.24;
    return Call(
        kLength, {seed, 0.15, 4.0},
        [](double t) {
            constexpr Point p[] = {{0, 900}, {0.06, 1350}, {0.16, 1250}, {0.24, 980}};
            return Path(t, p);
        },
        [](double) { return Vowel{1400, 2600, 3900, 1.0, 0.7, 0.2}; },
        [](double t) { return Envelope::Bump(t, kLength, 0.02, 0.05); });
}

Pcm RubberDuck() {
    return Finish(Arrange({{Squeak(1701u), 0.0}, {Squeak(1702u), 0.33, 0.9}}, 0.65), 5000);
}

// The flush: a rush of water swirling round the bowl, slowing as it drains, with gurgles at the
// end.
Pcm Toilet() {
    constexpr double kLength = 2.3;
    ColouredNoise water(ColouredNoise::Colour::Pink, 1801u);
    Svf swirl, body;
    body.Set(300, 0.8);
    Oscillator round;
    Pcm pcm = Mono(kLength, [&](double t) {
        const double slow = 1 - 0.6 * Envelope::Rise(t, kLength);
        const double hz = (500 + 500 * slow) * (1 + 0.35 * slow * round.Sine(2.5 + 1.5 * slow));
        swirl.Set(hz, 1.8);
        const double x = water.Next();
        swirl.Process(x);
        body.Process(x);
        const double level = Envelope::Rise(t, 0.12) * Envelope::Rise(kLength - t, 1.2);
        return level * (swirl.Band() + 0.5 * body.Low());
    });
    // The last of the water draining down: low bubbles, closer together as it empties.
    Noise noise(1802u);
    double at = 0.9;
    while (at < kLength - 0.2) {
        const double from = noise.Uniform(180, 420);
        Mix(pcm, Plip(from, from * 1.8, 0.02, 0.035, 0.12), at, noise.Uniform(0.25, 0.5));
        at += noise.Uniform(0.06, 0.16);
    }
    Fit(pcm, kLength);
    return Finish(pcm, 3500);
}

// The toaster: the catch lets go, the spring twangs, the toast pops up and a little bell dings.
Pcm Toaster() {
    Pcm pcm{1, {}};
    Oscillator thump, twang;
    Mix(pcm,
        Mono(0.2,
             [&](double t) {
                 const double low = 90 + 160 * std::exp(-t / 0.02);
                 return Envelope::AttackDecay(t, 0.004, 0.045) * thump.Sine(low);
             }),
        0.0);
    constexpr Mode kCatch[] = {{950, 0.02, 1.0}, {1900, 0.01, 0.5}};
    Mix(pcm, Tap(1901u, kCatch, 0.003, 0.12), 0.0, 0.6);
    Mix(pcm,
        Mono(0.3,
             [&](double t) {
                 const double wobble = 1 + 0.06 * std::exp(-t / 0.08) * std::sin(kTwoPi * 22 * t);
                 return Envelope::AttackDecay(t, 0.004, 0.09) * twang.Sine(310 * wobble);
             }),
        0.02, 0.5);
    constexpr Partial kBell[] = {{1.0, 1.0, 0.45}, {2.76, 0.2, 0.12}, {1.5, 0.05, 0.2}};
    Mix(pcm, Struck(MidiHz(91), kBell, 0.003, 1.0), 0.2, 0.55);  // G6
    Fit(pcm, 1.25);
    return Finish(pcm, 6000);
}

// A voiced part of the sneeze: a breathy vowel with a pitch that slides.
Pcm Breathe(std::uint32_t seed, double seconds, double from, double to, const Vowel& a,
            const Vowel& b, double breath) {
    return Call(
        seconds, {seed, breath, 5.0}, [=](double t) { return from + (to - from) * (t / seconds); },
        [&, seconds](double t) { return Blend(a, b, t / seconds); },
        [=](double t) { return Envelope::Bump(t, seconds, 0.04, 0.08); });
}

// "Ah... ah... choo!": two rising breaths in, then a soft "ch" and a falling "oo".
Pcm Sneeze() {
    Pcm pcm{1, {}};
    Mix(pcm, Breathe(2001u, 0.28, 250, 320, Vowels::kAh, Vowels::kEh, 0.5), 0.0, 0.55);
    Mix(pcm, Breathe(2002u, 0.32, 320, 430, Vowels::kAh, Vowels::kEh, 0.5), 0.42, 0.7);
    // The "ch" is a hiss in two bands, a tongue's and a lip's, loud enough to burst out.
    Noise noise(2003u);
    Svf tongue, lips;
    tongue.Set(2600, 2.0);
    lips.Set(4200, 2.5);
    Mix(pcm,
        Mono(0.15,
             [&](double t) {
                 const double x = noise.Next();
                 tongue.Process(x);
                 lips.Process(x);
                 return Envelope::Bump(t, 0.15, 0.02, 0.06) * (tongue.Band() + 0.6 * lips.Band());
             }),
        0.86, 3.5);
    Mix(pcm, Breathe(2004u, 0.45, 440, 230, Vowels::kEe, Vowels::kOo, 0.3), 0.97, 1.0);
    Fit(pcm, 1.45);
    return Finish(pcm, 5500);
}

}  // namespace

std::vector<Recipe> SoundBoard2() {
    return Board(2, {Doorbell, Telephone, Clock, kNoteList, Knock, Kettle, RubberDuck, Toilet,
                     Toaster, Sneeze});
}

}  // namespace Assetc::RecipeBooks
