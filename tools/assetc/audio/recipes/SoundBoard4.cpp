// The synthesised sounds of sound board 4, the playground. The ice-cream van's tune, the
// xylophone run and the drum roll are note lists.
#include "assetc/audio/recipes/RecipeBooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "assetc/audio/Struck.h"
#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {
namespace {

using namespace Synth;

// A referee's pea whistle: one short blast. The pea rattling in the chamber makes the pitch and
// the level flutter quickly and not quite regularly; a breath of air rides on the tone.
Pcm RefereeWhistle() {
    constexpr double kBlast = 0.55;
    Oscillator tone, overtone, pea, pea2;
    Svf breath;
    Noise noise(401u);
    return Finish(Mono(kBlast + 0.06, [&](double t) {
        // The blast starts a little flat as the breath builds, then settles.
        const double settle = 1 - 0.06 * std::exp(-t / 0.03);
        const double flutter = 0.6 * pea.Sine(33) + 0.4 * pea2.Sine(24);
        const double hz = 2350 * settle * (1 + 0.07 * flutter);
        breath.Set(hz, 5.0);
        breath.Process(noise.Next());
        const double blast =
            Envelope::Rise(t, 0.02) * (t < kBlast ? 1.0 : std::exp(-(t - kBlast) / 0.012));
        const double level = blast * (0.6 + 0.4 * flutter);
        return level * (tone.Sine(hz) + 0.08 * overtone.Sine(2 * hz) + 0.5 * breath.Band());
    }));
}

// One bounce of a beach ball: a soft thump of the ground under a hollow "bong" from the air
// inside, its pitch dropping as the skin relaxes.
Pcm Bounce(double size) {
    Oscillator thump, hollow, skin;
    Pcm pcm = Mono(0.6, [&, size](double t) {
        const double hz = (300 + 160 * std::exp(-t / 0.025)) / size;
        return 0.6 * Envelope::AttackDecay(t, 0.003, 0.035) *
                   thump.Sine(95 + 60 * std::exp(-t / 0.01)) +
               Envelope::AttackDecay(t, 0.004, 0.1) * hollow.Sine(hz) +
               0.2 * Envelope::AttackDecay(t, 0.004, 0.03) * skin.Sine(2.3 * hz);
    });
    FadeOut(pcm, 0.1);
    return pcm;
}

// Bouncing on the ground, each bounce lower and sooner than the last, until the ball settles.
Pcm BallBounce() {
    Pcm pcm{1, {}};
    double at = 0.005, gap = 0.42, level = 1.0;
    for (int i = 0; i < 7; ++i) {
        Mix(pcm, Bounce(1.0 + 0.03 * i), at, level);
        at += gap;
        gap *= 0.74;
        level *= 0.78;
    }
    Fit(pcm, at + 0.55);
    return Finish(pcm, 5000);
}

// A slide whistle pushed up, "wheee": a flute-like tone gliding up two octaves, then a held,
// wobbly top note.
Pcm SlideWhistle() {
    constexpr double kSeconds = 1.25, kGlide = 0.95;
    Oscillator tone, octave;
    Svf breath;
    Noise noise(403u);
    return Finish(Mono(kSeconds + 0.05, [&](double t) {
        const double x = std::min(t / kGlide, 1.0);
        const double glide = x * x * (3 - 2 * x);  // slow off the mark, easing into the top
        const double vibrato =
            1 + 0.012 * Envelope::Rise(t - kGlide, 0.1) * std::sin(kTwoPi * 6 * t);
        const double hz = 420 * std::pow(2.0, 2 * glide) * vibrato;
        breath.Set(hz, 4.0);
        breath.Process(noise.Next());
        const double level = Envelope::Bump(t, kSeconds, 0.06) * (0.8 + 0.2 * glide);
        return level * (tone.Sine(hz) + 0.15 * octave.Sine(2 * hz) + 0.25 * breath.Band());
    }));
}

// A spring let go: "boing", a twangy tone whose pitch wobbles fast and settles as it dies away.
Pcm Spring() {
    constexpr double kSeconds = 1.4;
    Oscillator saw, wobble;
    Svf body;
    Pcm pcm = Mono(kSeconds, [&](double t) {
        const double depth = 0.28 * std::exp(-t / 0.35);
        const double hz = 190 * (1 + 0.25 * std::exp(-t / 0.04)) * (1 + depth * wobble.Sine(14));
        body.Set(hz * 4, 2.5);
        body.Process(saw.Saw(hz));
        // A little saturation: the twang keeps its bite without the first wobble standing out.
        return std::tanh(2.0 * Envelope::AttackDecay(t, 0.008, 0.4) * body.Band());
    });
    FadeOut(pcm, 0.3);
    return Finish(pcm, 4000);
}

// One clap: a few quick bursts of air as the palms meet, then a short hollow ring of the cupped
// hands and a little of the room.
Pcm Clap(std::uint32_t seed, double pitch) {
    Noise noise(seed);
    Svf air, cup;
    air.Set(1300 * pitch, 1.6);
    cup.Set(850 * pitch, 6.0);
    Pcm pcm = Mono(0.3, [&](double t) {
        double bursts = 0;
        for (double at : {0.0, 0.007, 0.013})
            bursts += Envelope::AttackDecay(t - at, 0.0015, 0.004);
        const double tail = Envelope::AttackDecay(t - 0.013, 0.002, 0.03) +
                            0.15 * Envelope::AttackDecay(t - 0.013, 0.01, 0.06);
        const double n = noise.Next();
        air.Process(n);
        cup.Process(n);
        // Rounding off the sharpest grains lets the clap be as loud as the others without a
        // spike.
        return std::tanh(2.5 * ((0.5 * bursts + tail) * air.Band() + 0.4 * tail * cup.Band()));
    });
    FadeOut(pcm, 0.05);
    return pcm;
}

// Clapping along: clap, clap, clap-clap-clap.
Pcm HandClaps() {
    Pcm pcm{1, {}};
    const double at[] = {0.01, 0.36, 0.71, 0.89, 1.07};
    for (int i = 0; i < 5; ++i) {
        Mix(pcm, Clap(410u + static_cast<std::uint32_t>(i), 1.0 + 0.04 * ((i * 7) % 3 - 1)), at[i],
            i == 4 ? 1.0 : 0.85);
    }
    Fit(pcm, 1.32);
    return Finish(pcm, 6000);
}

// A party blower unrolling: a paper reed buzzing through a nasal tube, the pitch bending up as
// the paper uncurls, the paper fluttering in the breath, then a sag as the breath runs out.
Pcm PartyHorn() {
    constexpr double kSeconds = 1.0;
    Oscillator reed, flap, flap2;
    Formants tube(5.0);
    const Vowel nasal{620, 1500, 2600, 1.0, 0.8, 0.3};
    Noise noise(407u);
    Pcm pcm = Mono(kSeconds + 0.05, [&](double t) {
        const double bend =
            1 + 0.25 * Envelope::Rise(t, 0.18) - 0.08 * Envelope::Rise(t - 0.75, 0.25);
        const double flutter = 0.6 * flap.Sine(27) + 0.4 * flap2.Sine(19);
        const double hz = 330 * bend * (1 + 0.02 * flutter);
        const double level = Envelope::Bump(t, kSeconds, 0.04) * (0.7 + 0.3 * flutter);
        return level * tube.Process(reed.Saw(hz) + 0.08 * noise.Next(), nasal);
    });
    return Finish(pcm, 5000);
}

// A bicycle bell: a bright dome struck quickly over and over by its hammer, "brring brring".
// Each strike sets the partials ringing again on top of what still rings.
Pcm BicycleBell() {
    // Two halves of the dome a few hertz apart beat against each other: the shimmer of the ring.
    const std::vector<Partial> dome = {
        {1.0, 1.0, 0.45}, {1.004, 0.7, 0.4}, {2.42, 0.35, 0.18}, {3.55, 0.12, 0.08}};
    Pcm pcm{1, {}};
    Noise noise(409u);
    for (double start : {0.0, 0.56}) {
        for (int i = 0; i < 6; ++i) {
            const double level = (0.55 + 0.1 * noise.Uniform(0, 1)) * (i == 0 ? 0.8 : 1.0);
            Mix(pcm, Struck(1780, dome, 0.0015, 1.2, 0.3), start + 0.005 + i / 17.0, level);
        }
    }
    Fit(pcm, 1.9);
    FadeOut(pcm, 0.4);
    return Finish(pcm, 6500);
}

}  // namespace

std::vector<Recipe> SoundBoard4() {
    return Board(4, {RefereeWhistle, BallBounce, SlideWhistle, Spring, HandClaps, PartyHorn,
                     kNoteList, kNoteList, kNoteList, BicycleBell});
}

}  // namespace Assetc::RecipeBooks
