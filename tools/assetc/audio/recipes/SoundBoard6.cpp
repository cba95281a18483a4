// The synthesised sounds of sound board 6, the night. The music box's lullaby is a note list.
#include "assetc/audio/recipes/RecipeBooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "assetc/audio/Struck.h"
#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {
namespace {

using namespace Synth;

// One soft "hoo" of an owl: a round, breathy, nearly pure voice on "oo", leaning up into the
// note and sinking at its end, with a slow wobble when it is held.
Pcm Hoot(double seconds, double hz, std::uint32_t seed) {
    Glottis voice(seed, 0.3);
    Formants throat(5.0);
    Oscillator wobble, pure;
    return Mono(seconds, [&, seconds, hz](double t) {
        const double x = t / seconds;
        const double pitch =
            hz * (1 + 0.05 * std::sin(std::numbers::pi * std::min(x * 1.6, 1.0)) - 0.06 * x * x) *
            (1 + 0.01 * wobble.Sine(5));
        const double voiced = throat.Process(voice.Next(pitch), Vowels::kOo);
        return Envelope::Bump(t, seconds, std::min(0.07, seconds / 3)) *
               (0.6 * pure.Sine(pitch) + 0.15 * voiced);
    });
}

// "Hoo ... hoo-hooo".
Pcm Owl() {
    return Finish(Arrange({{Hoot(0.36, 380, 601u), 0.0},
                           {Hoot(0.2, 400, 602u), 0.62, 0.8},
                           {Hoot(0.65, 390, 603u), 0.86}},
                          1.62),
                  1800);
}

// Crickets: each chirp a few quick pulses of a high pure tone, two crickets answering each other
// at slightly different pitches.
Pcm Crickets() {
    constexpr double kSeconds = 2.1;
    Pcm pcm = Mono(kSeconds, [](double) { return 0.0; });
    struct Cricket {
        double hz, start, every, level;
        int pulses;
    };
    const Cricket crickets[] = {{4100, 0.01, 0.42, 1.0, 4}, {4500, 0.22, 0.47, 0.6, 3}};
    for (const Cricket& c : crickets) {
        for (double at = c.start; at < kSeconds - 0.25; at += c.every) {
            Oscillator osc;
            Mix(pcm,
                Mono(c.pulses * 0.03,
                     [&](double t) {
                         const double pulse = std::fmod(t, 0.03);
                         return Envelope::Bump(pulse, 0.02, 0.006) * osc.Sine(c.hz);
                     }),
                at, c.level);
        }
    }
    Fit(pcm, kSeconds);
    return Finish(pcm, 6000);
}

// A frog, "ribbit, ribbit": a low croaking voice whose throat rattles on the "r" and closes on
// the "t".
Pcm Ribbit(std::uint32_t seed, double hz) {
    constexpr double kSeconds = 0.3;
    Oscillator rattle;
    return Call(
        kSeconds, {seed, 0.15, 4.0},
        [hz](double t) { return hz * (t < 0.16 ? 1.0 + 0.6 * t : 1.08 - 0.5 * (t - 0.19)); },
        [](double t) {
            constexpr Vowel ih{400, 1700, 2500, 1.0, 0.5, 0.2};
            return t < 0.16 ? Blend(Vowels::kOo, ih, std::min(t / 0.07, 1.0)) : ih;
        },
        [&](double t) {
            // "rib" for the first 0.14 s, a short gap, then "bit".
            const double rib = Envelope::Bump(t, 0.14, 0.025);
            const double bit = Envelope::Bump(t - 0.19, 0.09, 0.02);
            const double roll = rib > 0 ? 0.55 + 0.45 * rattle.Sine(32) : 1.0;
            return rib * roll + bit;
        });
}

Pcm Frog() {
    return Finish(Arrange({{Ribbit(611u, 150), 0.005}, {Ribbit(612u, 140), 0.55, 0.9}}, 0.95),
                  4000);
}

// Rain: a soft hiss of far-off drops with many near ones pattering on leaves, each a tiny
// ping of a different pitch.
Pcm Rain() {
    constexpr double kSeconds = 2.3;
    ColouredNoise hissSource(ColouredNoise::Colour::Pink, 621u);
    Svf hiss;
    hiss.Set(2500, 0.6);
    Pcm pcm = Mono(kSeconds, [&](double) {
        hiss.Process(hissSource.Next());
        return 0.45 * hiss.Band();
    });
    Noise noise(622u);
    for (int i = 0; i < 220; ++i) {
        const double at = noise.Uniform(0.0, kSeconds - 0.05);
        const double hz = 600 * std::pow(8.0, noise.Uniform(0, 1));  // 600 Hz to 4.8 kHz
        const double level = noise.Uniform(0.1, 0.35);
        Noise tap(623u + static_cast<std::uint32_t>(i));
        Mix(pcm, Tick(tap, hz, 6.0, 0.004), at, level);
    }
    Fit(pcm, kSeconds);
    // The shower comes in rather than starting at once.
    const std::size_t n = pcm.samples.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        pcm.samples[i] *= static_cast<float>(Envelope::Rise(t, 0.3));
    }
    FadeOut(pcm, 0.45);
    HighPass(pcm, 200);
    return Finish(pcm, 6000);
}

// Thunder far away: no crack, only a low rumble that rolls in softly, grumbles twice and fades.
Pcm Thunder() {
    constexpr double kSeconds = 2.45;
    ColouredNoise source(ColouredNoise::Colour::Pink, 631u);
    Wander roll(632u, 7);
    Pcm pcm = Mono(kSeconds, [&](double t) {
        const double swell = Envelope::Rise(t, 0.35) * std::exp(-std::max(t - 0.5, 0.0) / 0.9);
        const double second = 0.7 * Envelope::Bump(t - 0.9, 0.8, 0.3);
        const double grumble = 0.75 + 0.25 * roll.Next();
        return (swell + second) * grumble * source.Next();
    });
    // Low enough to be far away, yet with enough of the low mids to be heard on a tablet.
    LowPass(pcm, 320);
    HighPass(pcm, 70);
    FadeOut(pcm, 0.5);
    return Finish(pcm, 1000);
}

// The wind: a breathy whoosh that rises and falls in two gusts, its pitch following its
// strength, with a hollow "whooo" in it.
Pcm Wind() {
    constexpr double kSeconds = 2.45;
    ColouredNoise source(ColouredNoise::Colour::Pink, 641u);
    Svf broad, howl;
    Wander waver(642u, 2);
    Pcm pcm = Mono(kSeconds, [&](double t) {
        const double gust = Envelope::Bump(t, 1.3, 0.6) + 0.8 * Envelope::Bump(t - 1.0, 1.45, 0.65);
        const double n = source.Next();
        const double hz = 380 + 650 * std::min(gust, 1.2) + 40 * waver.Next();
        broad.Set(hz, 1.2);
        broad.Process(n);
        howl.Set(hz * 1.3, 12.0);
        howl.Process(n);
        return gust * (broad.Band() + 0.5 * howl.Band());
    });
    HighPass(pcm, 120);
    return Finish(pcm, 4000);
}

// The moon snoring: a soft rattle on the breath in, "hhrrr", then a whistle on the breath out,
// "fweee-oo", falling away.
Pcm Snore() {
    constexpr double kSeconds = 2.3;
    Noise noise(651u);
    Oscillator flutter, whistle;
    Formants nose(4.0);
    Svf breath;
    const Vowel aw{550, 900, 2400, 1.0, 0.5, 0.15};
    Pcm pcm = Mono(kSeconds, [&](double t) {
        const double in = Envelope::Bump(t, 1.05, 0.35);
        // The soft palate flapping in the breath: a rattle of about thirty beats a second.
        const double rattle = 0.1 + 0.9 * std::pow(0.5 + 0.5 * flutter.Sine(30 + 4 * t), 3.0);
        const double n = noise.Next();
        const double rasp = in * rattle * nose.Process(n, aw);
        const double out = Envelope::Bump(t - 1.25, 0.95, 0.2);
        const double hz = 1250 - 420 * Envelope::Rise(t - 1.35, 0.8);
        breath.Set(hz, 3.0);
        breath.Process(n);
        const double whistling = out * (0.5 * whistle.Sine(hz) + 0.4 * breath.Band());
        return 0.9 * rasp + whistling;
    });
    return Finish(pcm, 4000);
}

// Wind chimes stirred by a breeze: metal tubes tuned to a pentatonic scale, struck a few at a
// time. A tube's overtones are not harmonic (2.76 and 5.4 times its note), which makes it
// sound like metal rather than a music box.
Pcm WindChimes() {
    constexpr double kSeconds = 2.45;
    const double notes[] = {1175, 1319, 1568, 1760, 2093};  // D6 E6 G6 A6 C7
    const double at[] = {0.005, 0.16, 0.27, 0.45, 0.58, 0.77, 0.86, 1.05, 1.3};
    const int which[] = {2, 4, 1, 3, 0, 4, 2, 1, 3};
    Pcm pcm = Mono(kSeconds, [](double) { return 0.0; });
    Noise noise(661u);
    for (int i = 0; i < 9; ++i) {
        const double hz = notes[which[i]];
        const double level = noise.Uniform(0.5, 1.0) * (i == 0 ? 0.7 : 1.0);
        // The third partial only where it stays under the bright top.
        const double top = 5.4 * hz < 6500 ? 0.08 : 0.0;
        Oscillator a, b, c, d;
        Mix(pcm,
            Mono(kSeconds - at[i],
                 [&, hz, top](double t) {
                     const double upper = 2.76 * hz;
                     return Envelope::AttackDecay(t, 0.002, 0.55) *
                                (a.Sine(hz) + 0.6 * b.Sine(hz * 1.0025)) +
                            0.3 * Envelope::AttackDecay(t, 0.002, 0.18) * c.Sine(upper) +
                            top * Envelope::AttackDecay(t, 0.002, 0.06) * d.Sine(5.4 * hz);
                 }),
            at[i], level);
    }
    Fit(pcm, kSeconds);
    FadeOut(pcm, 0.5);
    return Finish(pcm, 6500);
}

// A shooting star: a shimmer falling across the sky, a soft gliding tone with sparkles around
// it that follow it down and thin out.
Pcm ShootingStar() {
    constexpr double kSeconds = 1.9, kFall = 1.1;
    const auto fall = [](double t) { return 2600 * std::pow(0.3, std::min(t / kFall, 1.0)); };
    Oscillator glide;
    Pcm pcm = Mono(kSeconds, [&](double t) {
        return 0.35 * Envelope::Rise(t, 0.05) * std::exp(-std::max(t - 0.3, 0.0) / 0.45) *
               glide.Sine(fall(t));
    });
    Noise noise(671u);
    for (int i = 0; i < 40; ++i) {
        const double at = kFall * std::pow(noise.Uniform(0.0, 1.0), 1.4);
        const double hz = fall(at) * noise.Uniform(1.2, 2.2);
        const double level = 0.25 * (1 - 0.6 * at / kFall) * noise.Uniform(0.5, 1.0);
        Pcm sparkle = Mono(0.5, [osc = Oscillator(), hz](double t) mutable {
            return Envelope::AttackDecay(t, 0.003, 0.12) * osc.Sine(std::min(hz, 6000.0));
        });
        FadeOut(sparkle, 0.1);
        Mix(pcm, sparkle, at + 0.005, level);
    }
    Fit(pcm, kSeconds);
    FadeOut(pcm, 0.4);
    return Finish(pcm, 6500);
}

}  // namespace

std::vector<Recipe> SoundBoard6() {
    return Board(
        6, {Owl, Crickets, Frog, Rain, Thunder, Wind, Snore, WindChimes, kNoteList, ShootingStar});
}

}  // namespace Assetc::RecipeBooks
