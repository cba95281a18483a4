#include "assetc/audio/Recipes.h"

#include <array>
#include <cmath>
#include <iterator>
#include <numbers>

#include "assetc/audio/Envelope.h"
#include "assetc/audio/Noise.h"
#include "assetc/audio/Oscillator.h"
#include "assetc/audio/Svf.h"

namespace Assetc {
namespace {

constexpr double kRate = Pcm::kSampleRate;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kTop = 7000;  // nothing brighter than this reaches a child's ear

std::size_t FramesOf(double seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

template <class F>
Pcm Mono(double seconds, F&& sample) {
    Pcm pcm{1, std::vector<float>(FramesOf(seconds))};
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        pcm.samples[i] = static_cast<float>(sample(static_cast<double>(i) / kRate));
    }
    return pcm;
}

// Adds `part` into `into` from `at` seconds, growing `into` when the part runs past its end.
void Mix(Pcm& into, const Pcm& part, double at, double gain = 1.0) {
    const std::size_t offset = FramesOf(at);
    if (into.samples.size() < offset + part.samples.size()) {
        into.samples.resize(offset + part.samples.size(), 0.0f);
    }
    for (std::size_t i = 0; i < part.samples.size(); ++i) {
        into.samples[offset + i] += static_cast<float>(part.samples[i] * gain);
    }
}

// Two cascaded Butterworth stages, 24 dB per octave above `hz`.
void LowPass(Pcm& pcm, double hz) {
    Svf a, b;
    a.Set(hz, 0.54);
    b.Set(hz, 1.31);
    for (float& s : pcm.samples) {
        a.Process(s);
        b.Process(a.Low());
        s = b.Low();
    }
}

// One-shots start and end at silence, however the recipe leaves them.
Pcm Finish(Pcm pcm, double top = kTop) {
    LowPass(pcm, top);
    const std::size_t n = pcm.samples.size();
    const std::size_t in = std::min<std::size_t>(FramesOf(0.002), n);
    const std::size_t out = std::min<std::size_t>(FramesOf(0.015), n);
    for (std::size_t i = 0; i < in; ++i) {
        pcm.samples[i] *= static_cast<float>(Envelope::Rise(static_cast<double>(i), in));
    }
    for (std::size_t i = 0; i < out; ++i) {
        pcm.samples[n - 1 - i] *= static_cast<float>(Envelope::Rise(static_cast<double>(i), out));
    }
    return pcm;
}

// A water-drop plip: a sine whose pitch leaps up as it fades.
Pcm Plip(double from, double to, double rise, double decay, double seconds) {
    Oscillator osc, octave;
    return Mono(seconds, [&, from, to](double t) {
        const double hz = from + (to - from) * (1 - std::exp(-t / rise));
        const double amp = Envelope::AttackDecay(t, 0.004, decay);
        return amp * (osc.Sine(hz) + 0.12 * octave.Sine(2 * hz));
    });
}

// A rubbery squeak: a saw through a resonance that follows it, with stick-slip flutter.
Pcm Squeak(double seconds, double fromHz, double toHz, double flutterHz, std::uint32_t seed) {
    Oscillator saw, flutter;
    Svf formant;
    Noise noise(seed);
    double wobble = 0;
    return Mono(seconds, [&, seconds, fromHz, toHz, flutterHz](double t) {
        const double x = t / seconds;
        wobble += 0.002 * (noise.Next() - wobble);
        const double hz = (fromHz + (toHz - fromHz) * x * x) * (1 + 0.04 * wobble) *
                          (1 + 0.015 * std::sin(kTwoPi * 8 * t));
        formant.Set(hz * 2.1, 3.0);
        formant.Process(saw.Saw(hz));
        const double grip = 0.75 + 0.25 * flutter.Sine(flutterHz);
        return Envelope::Bump(t, seconds, std::min(0.05, seconds / 3)) * grip * formant.Band();
    });
}

Pcm Touch() {
    return Finish(Plip(520, 1250, 0.03, 0.05, 0.22));
}

// A soft glockenspiel bar struck with a felt mallet. The partials above the fundamental are
// quieter and die sooner, so the note starts with a little shimmer and rings out pure; a second
// fundamental a few hertz off makes the slow beat of a real bar.
Pcm Chime(int midi) {
    struct Partial {
        double ratio, level, decay;
    };
    static constexpr Partial kPartials[] = {
        {1.0, 1.0, 0.24}, {1.0025, 0.18, 0.24}, {2.0, 0.16, 0.12}, {2.76, 0.09, 0.06}};
    constexpr std::size_t kCount = std::size(kPartials);
    const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    std::array<Oscillator, kCount> osc;
    return Finish(Mono(1.0, [&, hz](double t) {
        double sum = 0;
        for (std::size_t i = 0; i < kCount; ++i) {
            const Partial& p = kPartials[i];
            sum += p.level * Envelope::AttackDecay(t, 0.005, p.decay) * osc[i].Sine(hz * p.ratio);
        }
        return sum;
    }));
}

// The splash chime: four notes rising through a C major chord (G5 C6 E6 G6), one clip each so
// the screen can play them one after another.
template <int Midi>
Pcm BugPoint() {
    return Chime(Midi);
}

// Three squeaks, each higher: the balloon stretching as it grows. Loops while the finger holds.
Pcm BalloonAdd() {
    Pcm pcm{1, {}};
    const double starts[] = {0.0, 0.5, 1.0};
    const double pitches[] = {300, 360, 430};
    for (int i = 0; i < 3; ++i) {
        Mix(pcm, Squeak(0.44, pitches[i], pitches[i] * 1.45, 31, 11u + i), starts[i]);
    }
    pcm.samples.resize(FramesOf(1.5) + FramesOf(0.05), 0.0f);
    LowPass(pcm, 4500);
    return pcm;
}

Pcm BalloonFull() {
    return Finish(Squeak(0.5, 760, 860, 43, 7u), 5000);
}

// Lips buzzing and air rushing, both falling fast. Loops while the balloon flies off.
Pcm BalloonFly() {
    Oscillator lips;
    Svf body, air;
    Noise noise(23u);
    double flutter = 0;
    Pcm pcm = Mono(1.4, [&](double t) {
        const double fall = std::exp(-t / 1.2);
        flutter += 0.01 * (noise.Next() - flutter);
        const double hz = (55 + 50 * fall) * (1 + 0.25 * flutter);
        body.Set(700 + 500 * fall, 1.5);
        body.Process(lips.Saw(hz));
        air.Set(500 + 1500 * fall, 2.0);
        air.Process(noise.Next());
        return 0.8 * body.Band() + 0.35 * air.Band();
    });
    LowPass(pcm, 4000);
    return pcm;
}

// A round pop: a thump that drops in pitch with a short puff of low noise.
Pcm BalloonExplode() {
    Oscillator thump;
    Svf puff;
    puff.Set(1600, 0.7);
    Noise noise(5u);
    return Finish(Mono(0.3,
                       [&](double t) {
                           const double hz = 55 + 170 * std::exp(-t / 0.04);
                           puff.Process(noise.Next());
                           return Envelope::AttackDecay(t, 0.003, 0.06) * thump.Sine(hz) +
                                  0.6 * Envelope::AttackDecay(t, 0.002, 0.02) * puff.Low();
                       }),
                  3000);
}

// One bubble: a ring whose pitch rises as it shrinks.
Pcm BubbleBlip(double hz, double decay, double length) {
    Oscillator osc;
    return Mono(length, [&, hz, decay](double t) {
        return Envelope::AttackDecay(t, 0.004, decay) * osc.Sine(hz * (1 + 3.5 * t));
    });
}

// The bubble gun: a stream of blips at seeded places. Loops while the gun blows.
Pcm Bubble() {
    Pcm pcm{1, {}};
    Noise noise(31u);
    constexpr int kBubbles = 26;
    for (int i = 0; i < kBubbles; ++i) {
        const double at = (i + noise.Uniform(0.0, 0.8)) * 2.0 / kBubbles;
        const double hz = noise.Uniform(380, 950);
        Mix(pcm, BubbleBlip(hz, noise.Uniform(0.02, 0.04), 0.16), at, noise.Uniform(0.5, 1.0));
    }
    pcm.samples.resize(std::max(pcm.samples.size(), FramesOf(2.0)), 0.0f);
    LowPass(pcm, 5000);
    return pcm;
}

Pcm BubbleBreak() {
    Pcm pcm{1, {}};
    Mix(pcm, Plip(1100, 1900, 0.01, 0.012, 0.06), 0.0);
    Mix(pcm, Plip(1300, 2200, 0.01, 0.010, 0.06), 0.045, 0.7);
    Mix(pcm, Plip(950, 1700, 0.01, 0.012, 0.06), 0.09, 0.5);
    pcm.samples.resize(FramesOf(0.16), 0.0f);
    return Finish(pcm, 5000);
}

// A nasal voice: a saw through two formants, the shape of a cartoon duck's "waak".
Pcm Voice(double seconds, double (*pitch)(double), double f1, double f2, double decayAt) {
    Oscillator saw;
    Svf one, two;
    return Mono(seconds, [&, seconds, f1, f2, decayAt](double t) {
        const double x = t / seconds;
        const double hz = pitch(t);
        one.Set(f1 * (1 + 0.2 * std::sin(std::numbers::pi * x)), 4.0);
        two.Set(f2 * (1 + 0.15 * std::sin(std::numbers::pi * x)), 5.0);
        const double source = saw.Saw(hz);
        one.Process(source);
        two.Process(source);
        const double amp =
            Envelope::Rise(t, 0.012) * (t < decayAt ? 1.0 : std::exp(-(t - decayAt) / 0.04));
        return amp * (one.Band() + 0.7 * two.Band());
    });
}

double QuackPitch(double t) {
    return 230 + 60 * std::exp(-t / 0.05) - 80 * t;
}

Pcm Duck() {
    return Finish(Voice(0.34, QuackPitch, 850, 1700, 0.17), 4500);
}

// A plop: a low sine falling in pitch, like a drop into deep water.
Pcm EggCreate() {
    Oscillator osc;
    return Finish(Mono(0.3,
                       [&](double t) {
                           const double hz = 130 + 360 * std::exp(-t / 0.035);
                           return Envelope::AttackDecay(t, 0.005, 0.07) * osc.Sine(hz);
                       }),
                  3000);
}

// A few small ticks of shell after a soft knock, each quieter than the last.
Pcm EggBreak() {
    Pcm pcm = Mono(0.38, [osc = Oscillator()](double t) mutable {
        return 0.5 * Envelope::AttackDecay(t, 0.003, 0.03) * osc.Sine(240);
    });
    Noise noise(41u);
    const double ticks[] = {0.0, 0.035, 0.08, 0.15, 0.21};
    double level = 1.0;
    for (double at : ticks) {
        Svf shell;
        shell.Set(noise.Uniform(1500, 2600), 2.0);
        Mix(pcm,
            Mono(0.03,
                 [&](double t) {
                     shell.Process(noise.Next());
                     return Envelope::AttackDecay(t, 0.0008, 0.005) * shell.Band();
                 }),
            at, level);
        level *= 0.72;
    }
    pcm.samples.resize(FramesOf(0.38), 0.0f);
    return Finish(pcm, 5000);
}

double CluckPitch(double t) {
    return 340 - 500 * t;
}
double BagawkPitch(double t) {
    return 360 + 500 * t * std::exp(-t / 0.08);
}

// "Buk, buk, bagawk".
Pcm Hen() {
    Pcm pcm{1, {}};
    Mix(pcm, Voice(0.09, CluckPitch, 700, 1500, 0.04), 0.0);
    Mix(pcm, Voice(0.09, CluckPitch, 720, 1550, 0.04), 0.17, 0.9);
    Mix(pcm, Voice(0.3, BagawkPitch, 820, 1650, 0.18), 0.36);
    return Finish(pcm, 4500);
}

// A chick's cheep: a pure high whistle sliding between two pitches.
Pcm Cheep(double from, double to, double seconds) {
    Oscillator osc;
    return Mono(seconds, [&, from, to, seconds](double t) {
        const double x = t / seconds;
        const double hz = from + (to - from) * x + 250 * std::sin(std::numbers::pi * x);
        return Envelope::Bump(t, seconds, 0.02) * osc.Sine(hz);
    });
}

Pcm Chick1() {
    return Finish(Cheep(3000, 2300, 0.2));
}

Pcm Chick2() {
    Pcm pcm{1, {}};
    Mix(pcm, Cheep(2700, 2300, 0.1), 0.0);
    Mix(pcm, Cheep(2800, 2400, 0.1), 0.15, 0.85);
    return Finish(pcm);
}

Pcm Chick3() {
    return Finish(Cheep(2200, 2700, 0.3));
}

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

const std::vector<Recipe>& Recipes::All() {
    static const std::vector<Recipe> kAll = {
        {"sound_touch", Touch},
        {"sound_bug_point_1", BugPoint<79>},
        {"sound_bug_point_2", BugPoint<84>},
        {"sound_bug_point_3", BugPoint<88>},
        {"sound_bug_point_4", BugPoint<91>},
        {"sound_balloon_add", BalloonAdd, LoopSeam::Fold, 1.5},
        {"sound_balloon_full", BalloonFull},
        {"sound_balloon_fly", BalloonFly, LoopSeam::Crossfade, 1.2, 0.2},
        {"sound_balloon_explode", BalloonExplode},
        {"sound_bubble", Bubble, LoopSeam::Fold, 2.0},
        {"sound_bubble_break", BubbleBreak},
        {"sound_duck", Duck},
        {"sound_egg_create", EggCreate},
        {"sound_egg_break", EggBreak},
        {"sound_hen", Hen},
        {"sound_chick_1", Chick1},
        {"sound_chick_2", Chick2},
        {"sound_chick_3", Chick3},
        {"sound_fireworks_fire", FireworksFire},
        {"sound_fireworks_explode_1", FireworksExplode1},
        {"sound_fireworks_explode_2", FireworksExplode2},
        {"sound_fireworks_explode_3", FireworksExplode3},
    };
    return kAll;
}

}  // namespace Assetc
