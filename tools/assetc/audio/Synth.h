#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "assetc/audio/Envelope.h"
#include "assetc/audio/Noise.h"
#include "assetc/audio/Oscillator.h"
#include "assetc/audio/Pcm.h"
#include "assetc/audio/Svf.h"

// The building blocks every effect recipe is made of: mono clips from a function of time,
// mixing, filters, formant voices and coloured noise. Recipes live one file per screen or board
// under recipes/ and use only these (and Contour, Struck, Envelope, Noise, Oscillator, Svf).
namespace Assetc::Synth {

inline constexpr double kRate = Pcm::kSampleRate;
inline constexpr double kTwoPi = 2 * std::numbers::pi;
inline constexpr double kTop = 7000;  // nothing brighter than this reaches a child's ear

std::size_t FramesOf(double seconds);

// `seconds` of mono sound, sample(t) at every frame in time order (so it may keep state).
template <class F>
Pcm Mono(double seconds, F&& sample) {
    Pcm pcm{1, std::vector<float>(FramesOf(seconds))};
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        pcm.samples[i] = static_cast<float>(sample(static_cast<double>(i) / kRate));
    }
    return pcm;
}

// Adds `part` into `into` from `at` seconds, growing `into` when the part runs past its end.
void Mix(Pcm& into, const Pcm& part, double at, double gain = 1.0);
// Pads or cuts the clip to exactly `seconds`.
void Fit(Pcm& pcm, double seconds);

// Two cascaded Butterworth stages, 24 dB per octave above (LowPass) or below (HighPass) `hz`.
void LowPass(Pcm& pcm, double hz);
void HighPass(Pcm& pcm, double hz);

// One-shots start and end at silence, however the recipe leaves them; nothing above `top`.
Pcm Finish(Pcm pcm, double top = kTop);

// Fades the clip's last `seconds` out along a raised cosine, so a ring or a tail cut to length
// dies away rather than stopping.
void FadeOut(Pcm& pcm, double seconds);

// Rounds off the loudest moments of a clip (a soft tanh curve, its peak kept where it was), so
// a tap's first instant does not hold the whole clip quiet under the peak ceiling.
void Round(Pcm& pcm, double drive);

// One sound placed in a clip: from `at` seconds, at `gain`.
struct Part {
    Pcm pcm;
    double at = 0;
    double gain = 1.0;
};
// The parts mixed in turn into a clip exactly `seconds` long: the calls, knocks and strikes of
// a sound laid out in time.
Pcm Arrange(std::initializer_list<Part> parts, double seconds);

// Edges for sound that runs `edge` seconds past a folded loop point, so the fall past `loop`
// lands on the rise at the start. A sound that repeats itself exactly every loop needs gains
// that add up to one (FoldEdge); noise, whose two halves do not line up, needs powers that add
// up to one (FoldEdgePower).
double FoldEdge(double t, double loop, double edge);
double FoldEdgePower(double t, double loop, double edge);

// Hertz of a MIDI note number (69 = A4 = 440 Hz).
double MidiHz(double midi);

// A water-drop plip: a sine whose pitch leaps from `from` towards `to` as it fades.
Pcm Plip(double from, double to, double rise, double decay, double seconds);

// A nasal voice: a saw through two formants that open a little in the middle, the shape of a
// cartoon duck's "waak"; full level until `decayAt`, then a quick fall.
Pcm Voice(double seconds, double (*pitch)(double), double f1, double f2, double decayAt);

// The first three formants of a sung vowel, in Hz, with their levels.
struct Vowel {
    double f1, f2, f3;
    double a1 = 1.0, a2 = 0.6, a3 = 0.3;
};
// A few vowels of a child-sized cartoon voice.
namespace Vowels {
inline constexpr Vowel kOo{350, 900, 2400};
inline constexpr Vowel kOh{500, 1000, 2600};
inline constexpr Vowel kAh{850, 1300, 2700};
inline constexpr Vowel kEh{600, 1900, 2700};
inline constexpr Vowel kEe{320, 2400, 3000, 1.0, 0.4, 0.3};
inline constexpr Vowel kMm{280, 1000, 2300, 1.0, 0.15, 0.05};  // a hum through the nose
}  // namespace Vowels

// A parallel bank of three band-pass filters that shapes a buzzy source into a vowel; the
// vowel may move every sample (moo = mm to oo, meow = ee to ow).
class Formants {
  public:
    // `q` sets how sharp the resonances are: 4 to 10 sounds like a voice.
    explicit Formants(double q = 6.0) : q_(q) {}
    double Process(double source, const Vowel& v);

  private:
    double q_;
    Svf one_, two_, three_;
};

// Blends two vowels: x = 0 gives a, 1 gives b.
Vowel Blend(const Vowel& a, const Vowel& b, double x);

// A glottal source for Formants: a band-limited saw with a breath of noise, at `hz`.
class Glottis {
  public:
    explicit Glottis(std::uint32_t seed, double breath = 0.08) : noise_(seed), breath_(breath) {}
    double Next(double hz);

  private:
    Oscillator saw_;
    Noise noise_;
    double breath_;
};

// How a voice's throat sounds: how breathy, how sharp its resonances, and how rough (every
// other cycle of the buzz weaker, the rasp of a rooster or a donkey).
struct Throat {
    std::uint32_t seed;
    double breath = 0.08;
    double q = 6.0;
    double rasp = 0.0;
};

// A voiced call, the animals' and the creatures' voices: a glottal buzz at pitch(t) through the
// vowel vowel(t), at level amp(t). Each is asked once a sample, pitch first, so they may keep
// state.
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

// Coloured noise, seeded so every build sounds the same. White is flat, pink falls 3 dB per
// octave (soft rain, surf), brown 6 dB per octave (rumble, far thunder, wind).
class ColouredNoise {
  public:
    enum class Colour { White, Pink, Brown };
    ColouredNoise(Colour colour, std::uint32_t seed) : colour_(colour), noise_(seed) {}
    double Next();

  private:
    Colour colour_;
    Noise noise_;
    double b_[7] = {};
    double brown_ = 0;
};

// A slow random wander in [-1, 1], changing about `hz` times a second: drift for pitches and
// levels, so a long sound never sounds like a machine.
class Wander {
  public:
    Wander(std::uint32_t seed, double hz) : noise_(seed), hz_(hz) {}
    double Next();

  private:
    Noise noise_;
    double hz_;
    double value_ = 0, target_ = 0, left_ = 0;
};

}  // namespace Assetc::Synth
