// The sounds of the balloons: filling, full, flying off and popping.
#include "assetc/audio/recipes/RecipeBooks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {
namespace {

using namespace Synth;

// The swell loop is a little longer than the 1.44 s a balloon takes to fill, so one squeak
// covers the whole swell; a balloon let go half full whizzes for one to two seconds.
constexpr double kSwellSeconds = 1.5;
constexpr double kFlySeconds = 1.2;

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

}  // namespace

std::vector<Recipe> Balloon() {
    return {
        {"sound_balloon_add", BalloonAdd, LoopSeam::Fold, kSwellSeconds},
        {"sound_balloon_full", BalloonFull},
        {"sound_balloon_fly", BalloonFly, LoopSeam::Fold, kFlySeconds},
        {"sound_balloon_explode", BalloonExplode},
    };
}

}  // namespace Assetc::RecipeBooks
