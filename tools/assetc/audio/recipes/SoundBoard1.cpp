// The farm board: the animals' calls, each a formant voice with its own pitch contour.
#include "assetc/audio/recipes/RecipeBooks.h"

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

// The same for vowels: the mouth moving from shape to shape.
struct Mouth {
    double t;
    Vowel v;
};
template <std::size_t N>
Vowel Say(double t, const Mouth (&p)[N]) {
    if (t <= p[0].t) return p[0].v;
    for (std::size_t i = 1; i < N; ++i) {
        if (t < p[i].t) {
            return Blend(p[i - 1].v, p[i].v, Envelope::Rise(t - p[i - 1].t, p[i].t - p[i - 1].t));
        }
    }
    return p[N - 1].v;
}

// How an animal's throat sounds: how breathy, how sharp its resonances, and how rough (every
// other cycle of the buzz weaker, the rasp of a rooster or a donkey).
struct Throat {
    std::uint32_t seed;
    double breath = 0.08;
    double q = 6.0;
    double rasp = 0.0;
};

// A voiced call: a glottal buzz at pitch(t) through the vowel vowel(t), at level amp(t).
template <class P, class V, class A>
Pcm Call(double seconds, const Throat& throat, P pitch, V vowel, A amp) {
    Glottis glottis(throat.seed, throat.breath);
    Formants formants(throat.q);
    Oscillator under;
    return Mono(seconds, [&](double t) {
        const double hz = pitch(t);
        const double rough = 1 - throat.rasp + throat.rasp * under.Sine(hz / 2);
        return amp(t) * formants.Process(rough * glottis.Next(hz), vowel(t));
    });
}

// A puff of breath: noise through a band, the "h" before a call or the "f" of a woof.
Pcm Breath(double seconds, std::uint32_t seed, double hz, double q, double attack, double release) {
    ColouredNoise noise(ColouredNoise::Colour::Pink, seed);
    Svf band;
    band.Set(hz, q);
    return Mono(seconds, [&](double t) {
        band.Process(noise.Next());
        return Shape(t, attack, seconds, release) * band.Band();
    });
}

// "Mmmooooo": a low buzz that opens from a hum to an "oh" and closes to an "oo", its pitch
// swelling and sagging.
Pcm Cow() {
    constexpr double kLength = 1.7;
    return Finish(Call(
                      kLength, {101u, 0.06, 7.0, 0.1},
                      [](double t) {
                          constexpr Point p[] = {{0, 98}, {0.35, 124}, {1.0, 116}, {1.7, 88}};
                          return Path(t, p) * (1 + 0.01 * std::sin(kTwoPi * 4.5 * t));
                      },
                      [](double t) {
                          constexpr Mouth m[] = {{0, Vowels::kMm},
                                                 {0.3, Vowels::kOo},
                                                 {0.75, {520, 950, 2500}},
                                                 {1.5, Vowels::kOo}};
                          return Say(t, m);
                      },
                      [](double t) { return Shape(t, 0.18, kLength, 0.45); }),
                  3500);
}

// One nasal grunt, "oink": a short buzz from "oh" to "ee" through a narrow nose, with a snort's
// rasp.
Pcm Oink(std::uint32_t seed, double base) {
    constexpr double kLength = 0.26;
    return Call(
        kLength, {seed, 0.15, 5.0, 0.45},
        [base](double t) {
            const Point p[] = {{0, base * 0.9}, {0.06, base * 1.15}, {0.26, base * 0.8}};
            return Path(t, p);
        },
        [](double t) {
            constexpr Mouth m[] = {{0.02, {450, 1000, 2300, 1.0, 0.5, 0.1}},
                                   {0.18, {350, 1900, 2600, 1.0, 0.6, 0.2}},
                                   {0.24, {280, 1300, 2300, 1.0, 0.2, 0.05}}};
            return Say(t, m);
        },
        [](double t) { return Shape(t, 0.02, kLength, 0.07); });
}

Pcm Pig() {
    Pcm pcm{1, {}};
    Mix(pcm, Oink(201u, 230), 0.0);
    Mix(pcm, Oink(202u, 250), 0.36, 0.9);
    Fit(pcm, 0.75);
    return Finish(pcm, 4500);
}

// "Baa-aa-a": a bleat, its pitch and level wobbling quickly, the lips opening from "b" to "eh"
// to "ah".
Pcm Sheep() {
    constexpr double kLength = 1.05;
    Oscillator bleat;
    double wobble = 0;
    return Finish(Call(
                      kLength, {301u, 0.1, 6.0, 0.05},
                      [&](double t) {
                          wobble = bleat.Sine(7.5) * Envelope::Rise(t - 0.12, 0.15);
                          constexpr Point p[] = {{0, 300}, {0.1, 340}, {1.05, 290}};
                          return Path(t, p) * (1 + 0.035 * wobble);
                      },
                      [](double t) {
                          constexpr Mouth m[] = {{0, {300, 900, 2300}},
                                                 {0.08, Vowels::kEh},
                                                 {0.5, {750, 1600, 2600}},
                                                 {1.0, Vowels::kAh}};
                          return Say(t, m);
                      },
                      [&](double t) { return Shape(t, 0.04, kLength, 0.3) * (1 + 0.35 * wobble); }),
                  5000);
}

// A friendly whinny: a high "hee" that climbs, then trills down to an "ah", and a soft snort of
// breath to end.
Pcm Horse() {
    constexpr double kLength = 1.45;
    Oscillator trill;
    Pcm pcm = Call(
        kLength, {401u, 0.12, 7.0, 0.0},
        [&](double t) {
            constexpr Point p[] = {{0, 560}, {0.2, 820}, {0.45, 760}, {1.45, 330}};
            const double depth = 0.07 * Envelope::Rise(t - 0.2, 0.2);
            return Path(t, p) * (1 + depth * trill.Sine(11));
        },
        [](double t) {
            constexpr Mouth m[] = {{0, Vowels::kEe}, {0.5, Vowels::kEh}, {1.3, Vowels::kAh}};
            return Say(t, m);
        },
        [](double t) {
            return Shape(t, 0.06, kLength, 0.5) * (0.55 + 0.45 * Envelope::Rise(1.2 - t, 1.0));
        });
    Mix(pcm, Breath(0.35, 402u, 700, 1.2, 0.05, 0.25), 1.5, 0.6);
    return Finish(pcm, 5000);
}

// One quack: a nasal "waak" whose pitch drops as it ends.
Pcm Quack(std::uint32_t seed, double base) {
    constexpr double kLength = 0.24;
    return Call(
        kLength, {seed, 0.12, 4.0, 0.25},
        [base](double t) { return base * (1.15 - 0.9 * t) + 40 * std::exp(-t / 0.03); },
        [](double t) {
            constexpr Mouth m[] = {{0, {500, 1200, 2400, 1.0, 0.8, 0.3}},
                                   {0.07, {950, 1650, 2600, 1.0, 0.9, 0.4}},
                                   {0.22, {700, 1400, 2500, 1.0, 0.7, 0.2}}};
            return Say(t, m);
        },
        [](double t) { return Shape(t, 0.015, kLength, 0.08); });
}

Pcm DuckQuacks() {
    Pcm pcm{1, {}};
    Mix(pcm, Quack(501u, 270), 0.0);
    Mix(pcm, Quack(502u, 250), 0.3, 0.95);
    Fit(pcm, 0.62);
    return Finish(pcm, 5000);
}

// "Cock-a-doodle-doo": four quick syllables and a long last one that rises, holds and falls,
// with the rooster's rasp.
Pcm Rooster() {
    struct Syllable {
        double at, length, from, to;
        Vowel vowel;
        double level;
    };
    const Syllable syllables[] = {
        {0.00, 0.13, 480, 560, Vowels::kAh, 0.7},         // cock
        {0.17, 0.09, 520, 540, Vowels::kEh, 0.55},        // a
        {0.29, 0.14, 600, 680, Vowels::kOo, 0.8},         // doo
        {0.45, 0.12, 660, 640, {450, 1100, 2500}, 0.75},  // dle
        {0.62, 0.8, 700, 560, Vowels::kOo, 1.0},          // doo
    };
    Pcm pcm{1, {}};
    std::uint32_t seed = 601u;
    for (const Syllable& s : syllables) {
        const bool last = s.length > 0.5;
        Oscillator shake;
        Mix(pcm,
            Call(
                s.length, {seed++, 0.1, 6.0, 0.35},
                [&](double t) {
                    const double x = t / s.length;
                    // The last "doo" swells up before it falls away.
                    const double arch = last ? 0.12 * std::sin(std::numbers::pi * std::sqrt(x)) : 0;
                    return (s.from + (s.to - s.from) * x) * (1 + arch) * (1 + 0.02 * shake.Sine(6));
                },
                [&](double t) {
                    const Mouth m[] = {{0, Blend(Vowels::kOo, s.vowel, 0.5)}, {0.04, s.vowel}};
                    return Say(t, m);
                },
                [&](double t) { return s.level * Shape(t, 0.015, s.length, last ? 0.35 : 0.03); }),
            s.at);
    }
    Fit(pcm, 1.5);
    return Finish(pcm, 5000);
}

// A small friendly dog: a quick "wuf" rising from "oo" through "ah", then the breath of the "f".
Pcm Woof(std::uint32_t seed, double base) {
    constexpr double kLength = 0.16;
    Pcm pcm = Call(
        kLength, {seed, 0.3, 5.0, 0.2},
        [base](double t) {
            const Point p[] = {{0, base * 0.85}, {0.03, base * 1.1}, {0.16, base * 0.75}};
            return Path(t, p);
        },
        [](double t) {
            constexpr Mouth m[] = {{0, Vowels::kOo}, {0.05, Vowels::kAh}, {0.14, Vowels::kOh}};
            return Say(t, m);
        },
        [](double t) { return Shape(t, 0.008, kLength, 0.06); });
    Mix(pcm, Breath(0.1, seed + 50, 1100, 1.0, 0.02, 0.07), 0.11, 0.25);
    return pcm;
}

Pcm Dog() {
    Pcm pcm{1, {}};
    Mix(pcm, Woof(701u, 420), 0.0);
    Mix(pcm, Woof(702u, 440), 0.3, 0.9);
    Fit(pcm, 0.65);
    return Finish(pcm, 5000);
}

// "Mi-aa-ow": a hum that opens to "ee" and "ah" as the pitch climbs, and closes to "oo" as it
// falls.
Pcm Cat() {
    constexpr double kLength = 0.95;
    return Finish(Call(
                      kLength, {801u, 0.07, 7.0, 0.0},
                      [](double t) {
                          constexpr Point p[] = {{0, 480}, {0.3, 720}, {0.55, 690}, {0.95, 430}};
                          return Path(t, p);
                      },
                      [](double t) {
                          constexpr Mouth m[] = {{0, Vowels::kMm},
                                                 {0.1, Vowels::kEe},
                                                 {0.35, Vowels::kAh},
                                                 {0.62, Vowels::kAh},
                                                 {0.9, Vowels::kOo}};
                          return Say(t, m);
                      },
                      [](double t) { return Shape(t, 0.05, kLength, 0.25); }),
                  5000);
}

// The donkey breathes in on a high, tight "hee" and out on a low, open "haw", twice.
Pcm HeeHaw(std::uint32_t seed) {
    Pcm pcm{1, {}};
    Mix(pcm, Breath(0.12, seed, 1800, 1.5, 0.03, 0.05), 0.0, 0.3);
    Mix(pcm,
        Call(
            0.32, {seed + 1, 0.2, 8.0, 0.3}, [](double t) { return 760 + 120 * t; },
            [](double t) {
                constexpr Mouth m[] = {{0, Vowels::kEh}, {0.1, {800, 2100, 2900, 1.0, 0.8, 0.3}}};
                return Say(t, m);
            },
            [](double t) { return 1.3 * Shape(t, 0.04, 0.32, 0.05); }),
        0.06);
    Mix(pcm,
        Call(
            0.5, {seed + 2, 0.12, 6.0, 0.45},
            [](double t) {
                constexpr Point p[] = {{0, 260}, {0.1, 250}, {0.5, 200}};
                return Path(t, p);
            },
            [](double t) {
                constexpr Mouth m[] = {
                    {0, {450, 1300, 2500}}, {0.1, Vowels::kAh}, {0.5, {650, 1000, 2500}}};
                return Say(t, m);
            },
            [](double t) { return Shape(t, 0.03, 0.5, 0.15); }),
        0.4);
    return pcm;
}

Pcm Donkey() {
    Pcm pcm{1, {}};
    Mix(pcm, HeeHaw(901u), 0.0);
    Mix(pcm, HeeHaw(911u), 1.0, 0.9);
    Fit(pcm, 2.0);
    return Finish(pcm, 5000);
}

// A chick's cheep: a flick up, then a slide down, a thin whistle.
Pcm Cheep(double top, double seconds) {
    Oscillator osc, second;
    return Mono(seconds, [&, top, seconds](double t) {
        const Point p[] = {{0, top * 0.82}, {0.02, top}, {seconds, top * 0.72}};
        const double hz = Path(t, p);
        return Shape(t, 0.012, seconds, 0.03) * (osc.Sine(hz) + 0.04 * second.Sine(2 * hz));
    });
}

// Two chicks, cheep-cheep and cheep-cheep, the second a little higher.
Pcm Chicks() {
    Pcm pcm{1, {}};
    Mix(pcm, Cheep(3500, 0.11), 0.0);
    Mix(pcm, Cheep(3400, 0.11), 0.17, 0.85);
    Mix(pcm, Cheep(4000, 0.09), 0.48, 0.75);
    Mix(pcm, Cheep(3900, 0.1), 0.62, 0.7);
    Fit(pcm, 0.8);
    return Finish(pcm);
}

}  // namespace

std::vector<Recipe> SoundBoard1() {
    return {
        {"sound_1_1", Cow},     {"sound_1_2", Pig},        {"sound_1_3", Sheep},
        {"sound_1_4", Horse},   {"sound_1_5", DuckQuacks}, {"sound_1_6", Rooster},
        {"sound_1_7", Dog},     {"sound_1_8", Cat},        {"sound_1_9", Donkey},
        {"sound_1_10", Chicks},
    };
}

}  // namespace Assetc::RecipeBooks
