// The farm board: the animals' calls, each a formant voice with its own pitch contour.
#include "assetc/audio/recipes/RecipeBooks.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "assetc/audio/Contour.h"
#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {
namespace {

using namespace Synth;

// A puff of breath: noise through a band, the "h" before a call or the "f" of a woof.
Pcm Breath(double seconds, std::uint32_t seed, double hz, double q, double attack, double release) {
    ColouredNoise noise(ColouredNoise::Colour::Pink, seed);
    Svf band;
    band.Set(hz, q);
    return Mono(seconds, [&](double t) {
        band.Process(noise.Next());
        return Envelope::Bump(t, seconds, attack, release) * band.Band();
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
                          return Path(t, m);
                      },
                      [](double t) { return Envelope::Bump(t, kLength, 0.18, 0.45); }),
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
            return Path(t, m);
        },
        [](double t) { return Envelope::Bump(t, kLength, 0.02, 0.07); });
}

Pcm Pig() {
    return Finish(Arrange({{Oink(201u, 230), 0.0}, {Oink(202u, 250), 0.36, 0.9}}, 0.75), 4500);
}

// "Baa-aa-a": a bleat, its pitch and level wobbling quickly, the lips opening from "b" to "eh"
// to "ah".
Pcm Sheep() {
    constexpr double kLength = 1.05;
    Oscillator bleat;
    double wobble = 0;
    return Finish(
        Call(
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
                return Path(t, m);
            },
            [&](double t) { return Envelope::Bump(t, kLength, 0.04, 0.3) * (1 + 0.35 * wobble); }),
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
            return Path(t, m);
        },
        [](double t) {
            return Envelope::Bump(t, kLength, 0.06, 0.5) *
                   (0.55 + 0.45 * Envelope::Rise(1.2 - t, 1.0));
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
            return Path(t, m);
        },
        [](double t) { return Envelope::Bump(t, kLength, 0.015, 0.08); });
}

Pcm DuckQuacks() {
    return Finish(Arrange({{Quack(501u, 270), 0.0}, {Quack(502u, 250), 0.3, 0.95}}, 0.62), 5000);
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
                    return Path(t, m);
                },
                [&](double t) {
                    return s.level * Envelope::Bump(t, s.length, 0.015, last ? 0.35 : 0.03);
                }),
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
            return Path(t, m);
        },
        [](double t) { return Envelope::Bump(t, kLength, 0.008, 0.06); });
    Mix(pcm, Breath(0.1, seed + 50, 1100, 1.0, 0.02, 0.07), 0.11, 0.25);
    return pcm;
}

Pcm Dog() {
    return Finish(Arrange({{Woof(701u, 420), 0.0}, {Woof(702u, 440), 0.3, 0.9}}, 0.65), 5000);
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
                          return Path(t, m);
                      },
                      [](double t) { return Envelope::Bump(t, kLength, 0.05, 0.25); }),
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
                return Path(t, m);
            },
            [](double t) { return 1.3 * Envelope::Bump(t, 0.32, 0.04, 0.05); }),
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
                return Path(t, m);
            },
            [](double t) { return Envelope::Bump(t, 0.5, 0.03, 0.15); }),
        0.4);
    return pcm;
}

Pcm Donkey() {
    return Finish(Arrange({{HeeHaw(901u), 0.0}, {HeeHaw(911u), 1.0, 0.9}}, 2.0), 5000);
}

// A chick's cheep: a flick up, then a slide down, a thin whistle.
Pcm Cheep(double top, double seconds) {
    Oscillator osc, second;
    return Mono(seconds, [&, top, seconds](double t) {
        const Point p[] = {{0, top * 0.82}, {0.02, top}, {seconds, top * 0.72}};
        const double hz = Path(t, p);
        return Envelope::Bump(t, seconds, 0.012, 0.03) *
               (osc.Sine(hz) + 0.04 * second.Sine(2 * hz));
    });
}

// Two chicks, cheep-cheep and cheep-cheep, the second a little higher.
Pcm Chicks() {
    return Finish(Arrange({{Cheep(3500, 0.11), 0.0},
                           {Cheep(3400, 0.11), 0.17, 0.85},
                           {Cheep(4000, 0.09), 0.48, 0.75},
                           {Cheep(3900, 0.1), 0.62, 0.7}},
                          0.8));
}

}  // namespace

std::vector<Recipe> SoundBoard1() {
    return Board(1, {Cow, Pig, Sheep, Horse, DuckQuacks, Rooster, Dog, Cat, Donkey, Chicks});
}

}  // namespace Assetc::RecipeBooks
