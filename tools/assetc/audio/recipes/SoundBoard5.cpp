// The synthesised sounds of sound board 5, the vehicles: horns and bells, and engines built as
// trains of pulses through filters.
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

// An engine's firing: one soft pulse per cycle, its width a share of the cycle, so the buzz
// keeps its colour as the engine speeds up. `Next` follows a changing rate like an Oscillator.
class PulseTrain {
  public:
    double Next(double hz, double width) {
        phase_ += hz / kRate;
        phase_ -= std::floor(phase_);
        if (phase_ >= width) return 0;
        return 0.5 - 0.5 * std::cos(kTwoPi * phase_ / width);
    }

  private:
    double phase_ = 0;
};

// Something passing by: 1 in front, falling off as it goes; `pass` is when it is nearest.
double PassBy(double t, double pass, double near) {
    const double d = (t - pass) / near;
    return 1 / (1 + d * d);
}

// A friendly car horn: two quick beeps of a pair of horns a third apart, through the bell of the
// horn.
Pcm CarHorn() {
    Oscillator low, high;
    Svf bell;
    bell.Set(1100, 1.5);
    Pcm pcm = Mono(0.75, [&](double t) {
        const double on =
            Envelope::Bump(t - 0.01, 0.17, 0.015) + Envelope::Bump(t - 0.29, 0.3, 0.015);
        bell.Process(low.Saw(415) + 0.8 * high.Saw(523));
        return on * bell.Band();
    });
    return Finish(pcm, 4000);
}

// A steam train: the whistle's two hoots (three pipes sounding a chord) over the chuff-chuff of
// the steam, which gathers speed.
Pcm SteamTrain() {
    constexpr double kSeconds = 2.4;
    Oscillator pipe[3];
    const double chord[3] = {466, 587, 698};  // B flat major: a cheerful whistle
    Svf whistleAir, steam, steamLow;
    steam.Set(1400, 0.8);
    steamLow.Set(350, 1.0);
    Noise noise(501u);
    Pcm pcm = Mono(kSeconds, [&](double t) {
        // Each hoot scoops up into pitch as the steam gets going.
        const double hoot =
            Envelope::Bump(t - 0.02, 0.4, 0.06) + Envelope::Bump(t - 0.52, 0.7, 0.08);
        const double scoop = 1 - 0.04 * (std::exp(-(t - 0.02) / 0.05) * (t > 0.02) +
                                         std::exp(-(t - 0.52) / 0.05) * (t > 0.52));
        double whistle = 0;
        for (int i = 0; i < 3; ++i)
            whistle += pipe[i].Sine(chord[i] * scoop);
        const double n = noise.Next();
        whistleAir.Set(600 * scoop, 3.0);
        whistleAir.Process(n);
        // Chuffs every quarter second at first, a little quicker by the end.
        const double beat = 4.0 * t + 0.6 * t * t / kSeconds;
        const double phase = beat - std::floor(beat);
        const double accent = static_cast<int>(std::floor(beat)) % 2 == 0 ? 1.0 : 0.7;
        const double chuff = accent * Envelope::AttackDecay(phase * 0.25, 0.012, 0.05);
        steam.Process(n);
        steamLow.Process(n);
        const double chuffs =
            Envelope::Rise(t, 0.05) * chuff * (steam.Band() + 0.7 * steamLow.Band());
        return hoot * (0.22 * whistle + 0.15 * whistleAir.Band()) + 0.55 * chuffs;
    });
    FadeOut(pcm, 0.25);
    return Finish(pcm, 5000);
}

// A helicopter overhead: the rotor's "wop-wop" (thumps of air from each blade), with a soft
// whine of the engine, coming and going.
Pcm Helicopter() {
    constexpr double kSeconds = 2.3;
    PulseTrain blades;
    Oscillator whine, hum;
    Svf slap, slapLow;
    slap.Set(700, 0.9);
    slapLow.Set(180, 0.8);
    Noise noise(503u);
    Pcm pcm = Mono(kSeconds, [&](double t) {
        const double n = noise.Next();
        slap.Process(n);
        slapLow.Process(n);
        const double wop = blades.Next(11, 0.45);
        const double rotor = wop * (slap.Band() + 1.2 * slapLow.Band()) + 0.25 * wop * hum.Sine(88);
        const double level = Envelope::Rise(t, 0.35) * Envelope::Rise(kSeconds - t, 0.5);
        return level * (rotor + 0.035 * whine.Sine(1250 + 15 * std::sin(kTwoPi * 0.5 * t)));
    });
    return Finish(pcm, 5000);
}

// A little propeller plane flying over: the buzz of the propeller, its pitch a little high as it
// comes and a little low as it goes, loudest and brightest overhead.
Pcm Propeller() {
    constexpr double kSeconds = 2.45, kPass = 1.15;
    PulseTrain engine, blade;
    Oscillator prop;
    Svf tone, cowl, air;
    cowl.Set(650, 2.0);
    Noise noise(505u);
    Wander drift(506u, 3);
    Pcm pcm = Mono(kSeconds, [&](double t) {
        const double near = PassBy(t, kPass, 0.55);
        const double doppler = 1 + 0.08 * -std::tanh((t - kPass) / 0.3);
        const double hz = 112 * doppler * (1 + 0.01 * drift.Next());
        const double buzz = engine.Next(hz, 0.15) + 0.4 * blade.Next(hz / 2, 0.1);
        tone.Set(900 + 1600 * near, 0.9);
        tone.Process(buzz);
        cowl.Process(buzz);
        air.Set(1000 * doppler, 0.7);
        air.Process(noise.Next());
        // The blades chop the engine's note a few dozen times a second: the plane's "brrr".
        const double chop = 0.75 + 0.25 * prop.Sine(hz / 4);
        const double level = near * Envelope::Rise(t, 0.2) * Envelope::Rise(kSeconds - t, 0.3);
        return level * (chop * (tone.Low() + 0.5 * cowl.Band()) + 0.1 * air.Band());
    });
    HighPass(pcm, 110);
    return Finish(pcm, 5000);
}

// A fire engine some streets away: "nee-naw, nee-naw", two gentle tones with a soft glide
// between them, rounded off as if heard from afar.
Pcm FireEngine() {
    constexpr double kSeconds = 2.1, kHalf = 0.45;
    Oscillator tone, second, third;
    Pcm pcm = Mono(kSeconds, [&](double t) {
        const double step = std::fmod(t, 2 * kHalf);
        // Up for "nee", down for "naw", gliding over 40 ms at each change.
        const double high = Envelope::Rise(step, 0.04) * Envelope::Rise(kHalf + 0.04 - step, 0.04);
        const double hz = 494 + (659 - 494) * high;
        const double level = Envelope::Rise(t, 0.08) * Envelope::Rise(4 * kHalf + 0.2 - t, 0.2);
        return level * (tone.Sine(hz) + 0.25 * second.Sine(2 * hz) + 0.1 * third.Sine(3 * hz));
    });
    return Finish(pcm, 3500);
}

// A motorbike: "vrm, vrooom", a quick blip of the throttle and then a full rev that rises and
// falls off. Every other firing is a little weaker, which gives the engine its burble.
Pcm Motorbike() {
    constexpr double kSeconds = 1.9;
    PulseTrain firing;
    Svf exhaust, box;
    Noise noise(507u);
    Oscillator phase;
    Pcm pcm = Mono(kSeconds, [&](double t) {
        const double blip = Envelope::Bump(t - 0.04, 0.32, 0.12);
        const double rev =
            Envelope::Rise(t - 0.45, 0.35) * (1 - 0.45 * Envelope::Rise(t - 1.0, 0.6));
        const double hz = 45 + 55 * blip + 140 * rev;
        const double p = phase.Sine(hz / 2);  // half speed: which firing this is
        const double pulse = firing.Next(hz, 0.2) * (p >= 0 ? 1.0 : 0.65);
        exhaust.Set(450 + 5 * hz, 1.3);
        exhaust.Process(pulse + 0.08 * noise.Next());
        box.Set(3 * hz, 2.0);
        box.Process(pulse);
        const double level = (0.5 + 0.5 * std::max(blip, rev)) * Envelope::Rise(t, 0.05) *
                             Envelope::Rise(kSeconds - t, 0.35);
        return level * (exhaust.Band() + 0.5 * box.Band());
    });
    HighPass(pcm, 90);
    return Finish(pcm, 4500);
}

// An old tractor chugging along: slow, low "putt-putt" of a big single cylinder, each putt with
// a little pop from the exhaust pipe, not quite even.
Pcm Tractor() {
    constexpr double kSeconds = 2.2;
    Pcm pcm = Mono(kSeconds, [](double) { return 0.0; });
    Noise noise(509u);
    double at = 0.01;
    for (int i = 0; at < kSeconds - 0.25; ++i) {
        const double level = (i % 2 == 0 ? 1.0 : 0.75) * noise.Uniform(0.85, 1.0);
        Svf pipe, pop;
        pipe.Set(noise.Uniform(380, 430), 3.0);
        pop.Set(noise.Uniform(900, 1100), 2.0);
        Oscillator body;
        Noise grit(510u + static_cast<std::uint32_t>(i));
        Pcm putt = Mono(0.2, [&](double t) {
            const double thud =
                Envelope::AttackDecay(t, 0.005, 0.04) * body.Sine(120 + 60 * std::exp(-t / 0.02));
            pipe.Process(thud + 0.3 * grit.Next() * Envelope::AttackDecay(t, 0.003, 0.03));
            pop.Process(grit.Next());
            return 0.6 * thud + 1.5 * pipe.Band() +
                   0.5 * Envelope::AttackDecay(t, 0.003, 0.018) * pop.Band();
        });
        FadeOut(putt, 0.04);
        Mix(pcm, putt, at, level);
        at += 0.16 + noise.Uniform(-0.01, 0.01);
    }
    Fit(pcm, kSeconds);
    HighPass(pcm, 80);
    return Finish(pcm, 4000);
}

// A racing car zooming past: a high engine whine rising towards us, then dropping sharply as it
// passes (the Doppler "neee-owww"), loudest right in front.
Pcm RacingCar() {
    constexpr double kSeconds = 1.7, kPass = 0.65;
    PulseTrain firing;
    Svf tone, whine;
    Noise noise(511u);
    Svf air;
    air.Set(1500, 0.7);
    Pcm pcm = Mono(kSeconds, [&](double t) {
        const double near = PassBy(t, kPass, 0.22);
        const double doppler = 1 + 0.22 * -std::tanh((t - kPass) / 0.12);
        const double hz = 270 * doppler * (1 + 0.05 * t);
        const double pulse = firing.Next(hz, 0.25);
        tone.Set(hz * (4 + 5 * near), 1.0);
        tone.Process(pulse);
        whine.Set(hz * 3, 4.0);
        whine.Process(pulse);
        air.Process(noise.Next());
        const double level = near * Envelope::Rise(t, 0.1) * Envelope::Rise(kSeconds - t, 0.35);
        return level * (tone.Low() + 0.4 * whine.Band() + 0.08 * air.Band());
    });
    HighPass(pcm, 150);
    return Finish(pcm, 5000);
}

// A rocket taking off, softly: a low roar building on the pad, then a whoosh that climbs as the
// rocket rises away, fading into the sky.
Pcm Rocket() {
    constexpr double kSeconds = 2.4;
    ColouredNoise roarSource(ColouredNoise::Colour::Brown, 513u);
    ColouredNoise whooshSource(ColouredNoise::Colour::Pink, 514u);
    Svf roar, whoosh;
    roar.Set(220, 0.8);
    Pcm pcm = Mono(kSeconds, [&](double t) {
        roar.Process(roarSource.Next());
        const double lift = Envelope::Rise(t - 0.45, 1.6);
        whoosh.Set(250 * std::pow(10.0, lift), 2.0);
        whoosh.Process(whooshSource.Next());
        const double roarLevel = Envelope::Rise(t, 0.4) * (1 - 0.85 * Envelope::Rise(t - 0.6, 1.2));
        const double whooshLevel = Envelope::Rise(t - 0.3, 0.5) * (1 - lift * lift);
        return 0.6 * roarLevel * roar.Low() + 1.3 * whooshLevel * whoosh.Band();
    });
    HighPass(pcm, 70);
    FadeOut(pcm, 0.3);
    return Finish(pcm, 5000);
}

// A tram's bell, "ding-ding": a heavy brass gong struck twice by the driver's foot. Its partials
// are not harmonic, which tells it from a doorbell's chime.
Pcm TramBell() {
    const std::vector<Partial> gong = {{1.0, 1.0, 0.7},  {1.003, 0.5, 0.6}, {2.03, 0.45, 0.4},
                                       {2.74, 0.4, 0.3}, {4.1, 0.18, 0.15}, {5.3, 0.08, 0.1}};
    Pcm pcm = Arrange({{Struck(1040, gong, 0.002, 1.8, 0.3), 0.005, 0.9},
                       {Struck(1040, gong, 0.002, 1.6, 0.3), 0.3, 1.0}},
                      1.9);
    FadeOut(pcm, 0.4);
    return Finish(pcm, 6500);
}

}  // namespace

std::vector<Recipe> SoundBoard5() {
    return Board(5, {CarHorn, SteamTrain, Helicopter, Propeller, FireEngine, Motorbike, Tractor,
                     RacingCar, Rocket, TramBell});
}

}  // namespace Assetc::RecipeBooks
