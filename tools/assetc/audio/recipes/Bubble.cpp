// The sounds of the bubble gun and the duck on the bath.
#include "assetc/audio/recipes/RecipeBooks.h"

#include <algorithm>
#include <cmath>

#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {
namespace {

using namespace Synth;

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

double QuackPitch(double t) {
    return 230 + 60 * std::exp(-t / 0.05) - 80 * t;
}

Pcm Duck() {
    return Finish(Voice(0.34, QuackPitch, 850, 1700, 0.17), 4500);
}

}  // namespace

std::vector<Recipe> Bubble() {
    return {
        {"sound_bubble", Bubble, LoopSeam::Fold, 2.0},
        {"sound_bubble_break", BubbleBreak},
        {"sound_duck", Duck},
    };
}

}  // namespace Assetc::RecipeBooks
