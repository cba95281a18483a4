// The sounds of the hen, her eggs and the chicks.
#include "assetc/audio/recipes/RecipeBooks.h"

#include <cmath>
#include <numbers>

#include "assetc/audio/Struck.h"
#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {
namespace {

using namespace Synth;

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
        Mix(pcm, Tick(noise, noise.Uniform(1500, 2600), 2.0, 0.005), at, level);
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

}  // namespace

std::vector<Recipe> Egg() {
    return {
        {"sound_egg_create", EggCreate}, {"sound_egg_break", EggBreak}, {"sound_hen", Hen},
        {"sound_chick_1", Chick1},       {"sound_chick_2", Chick2},     {"sound_chick_3", Chick3},
    };
}

}  // namespace Assetc::RecipeBooks
