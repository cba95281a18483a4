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

// The swell loop is a little longer than the 1.44 s a balloon takes to fill, so one squeak
// covers the whole swell; a balloon let go half full whizzes for one to two seconds.
constexpr double kSwellSeconds = 1.5;
constexpr double kFlySeconds = 1.2;

// Edges for sound that runs `edge` seconds past a folded loop point, so the fall past `loop`
// lands on the rise at the start. A sound that repeats itself exactly every loop needs gains
// that add up to one; noise, whose two halves do not line up, needs powers that add up to one.
double FoldEdge(double t, double loop, double edge) {
    if (t < 0 || t > loop + edge) return 0;
    return Envelope::Rise(t, edge) * Envelope::Rise(loop + edge - t, edge);
}
double FoldEdgePower(double t, double loop, double edge) {
    if (t < 0 || t > loop + edge) return 0;
    if (t < edge) return std::sin(std::numbers::pi / 2 * t / edge);
    if (t <= loop) return 1;
    return std::cos(std::numbers::pi / 2 * (t - loop) / edge);
}

// The rubber squeaking as it stretches, over a hiss of air going in, both rising over the swell,
// the squeak by an octave. The squeak is silent past the loop point, so a touch never opens on the
// top of the last one; in the breath before it the hiss swells to hold the level, and it runs
// over the loop point.
Pcm BalloonAdd() {
    constexpr double kEdge = 0.1;
    std::array<Oscillator, 4> tone;
    Oscillator grain;
    Svf air;
    Noise noise(17u);
    double jitter = 0;
    // How much of the squeak sounds at a time of the loop: none past its end.
    const auto squeakOf = [](double u) {
        return Envelope::Rise(u, 0.04) * Envelope::Rise(kSwellSeconds - u, 0.06);
    };
    Pcm pcm = Mono(kSwellSeconds + kEdge, [&](double t) {
        const double x = std::min(t / kSwellSeconds, 1.0);
        // The rubber sticks and slips: a little random wander in the pitch, a chatter in the
        // level.
        jitter += 0.003 * (noise.Next() - jitter);
        const double hz =
            330 * std::pow(2.0, x) * (1 + 0.06 * jitter) * (1 + 0.012 * std::sin(kTwoPi * 5.5 * t));
        const double chatter = 0.7 + 0.3 * grain.Sine(34 + 16 * x);
        const double squeak = tone[0].Sine(hz) + 0.45 * tone[1].Sine(2 * hz) +
                              0.25 * tone[2].Sine(3 * hz) + 0.1 * tone[3].Sine(4 * hz);
        // The run-on past the loop point is hiss only, swelled as it is at the start.
        const double gap = 1 - squeakOf(std::fmod(t, kSwellSeconds));
        air.Set(900 * std::pow(2.0, 1.2 * x), 1.4);
        air.Process(noise.Next());
        const double hiss = (0.45 + 1.6 * gap) * FoldEdgePower(t, kSwellSeconds, kEdge);
        return (0.6 + 0.4 * x) * squeakOf(t) * chatter * squeak + hiss * air.Band();
    });
    LowPass(pcm, 4500);
    return pcm;
}

// The balloon is full: a quick rubbery squeak up into a bright bell note that rings out with a
// small wobble, the balloon bouncing at its full size.
Pcm BalloonFull() {
    Oscillator chirp, chirp2, bell, octave, shimmer;
    const double hz = 1046.5;  // C6
    return Finish(
        Mono(0.55,
             [&, hz](double t) {
                 const double up = 640 + 420 * Envelope::Rise(t, 0.07);
                 const double squeak =
                     Envelope::Bump(t, 0.08, 0.02) * (chirp.Sine(up) + 0.3 * chirp2.Sine(2 * up));
                 const double at = t - 0.06;
                 const double wobble =
                     1 + 0.012 * std::exp(-at / 0.25) * std::sin(kTwoPi * 7 * std::max(at, 0.0));
                 const double ring =
                     Envelope::AttackDecay(at, 0.006, 0.14) * bell.Sine(hz * wobble) +
                     0.22 * Envelope::AttackDecay(at, 0.006, 0.06) * octave.Sine(2 * hz * wobble) +
                     0.08 * Envelope::AttackDecay(at, 0.004, 0.03) * shimmer.Sine(2.76 * hz);
                 return 0.5 * squeak + (at < 0 ? 0.0 : ring);
             }),
        5000);
}

// Air escaping through the neck: a buzz that flaps like blown lips, its pitch wobbling and
// drifting, with a breath of air around it. The wobbles and the buzz fit a whole number of
// cycles in the loop, so the run-on past the loop point repeats the start.
Pcm BalloonFly() {
    constexpr double kEdge = 0.1;
    constexpr double kBase = 190;                 // 228 cycles in the loop
    constexpr double kWobble = 12 / kFlySeconds;  // the quick warble
    constexpr double kDrift = 3 / kFlySeconds;    // the slow rise and fall under it
    std::array<Oscillator, 2> buzz;
    Oscillator wobble, drift;
    Svf nose, mouth, air;
    air.Set(1400, 1.0);
    Noise noise(23u);
    Pcm pcm = Mono(kFlySeconds + kEdge, [&](double t) {
        const double w = wobble.Sine(kWobble);
        const double hz = kBase * (1 + 0.12 * w + 0.12 * drift.Sine(kDrift));
        // The neck flaps open once every two cycles, which gives the raspberry its rasp.
        const double lips = buzz[0].Saw(hz) * (0.75 + 0.25 * buzz[1].Sine(hz / 2));
        nose.Set(850 * (1 + 0.12 * w), 2.5);
        mouth.Set(420, 1.2);
        nose.Process(lips);
        mouth.Process(lips);
        air.Process(noise.Next());
        const double gust = 0.8 + 0.2 * w;
        return FoldEdge(t, kFlySeconds, kEdge) * gust * (0.9 * nose.Band() + 0.7 * mouth.Band()) +
               0.4 * FoldEdgePower(t, kFlySeconds, kEdge) * gust * air.Band();
    });
    LowPass(pcm, 4000);
    return pcm;
}

// A round pop: a soft low thump under a quick bright "pok", both dropping in pitch, and a short
// breath of low air.
Pcm BalloonExplode() {
    Oscillator thump, pok;
    Svf puff;
    puff.Set(900, 0.7);
    Noise noise(5u);
    return Finish(Mono(0.28,
                       [&](double t) {
                           const double low = 100 + 120 * std::exp(-t / 0.03);
                           const double high = 950 + 650 * std::exp(-t / 0.012);
                           puff.Process(noise.Next());
                           return Envelope::AttackDecay(t, 0.004, 0.08) * thump.Sine(low) +
                                  0.7 * Envelope::AttackDecay(t, 0.002, 0.025) * pok.Sine(high) +
                                  0.3 * Envelope::AttackDecay(t, 0.003, 0.03) * puff.Low();
                       }),
                  4000);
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
        {"sound_balloon_add", BalloonAdd, LoopSeam::Fold, kSwellSeconds},
        {"sound_balloon_full", BalloonFull},
        {"sound_balloon_fly", BalloonFly, LoopSeam::Fold, kFlySeconds},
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
