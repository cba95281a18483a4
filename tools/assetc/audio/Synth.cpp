/*
 * Generates mono clips from functions of time, then filters, mixes and trims them in place.
 * Oscillators, filters and noise keep state between samples, so a generator must be asked once per
 * frame, in order. Finish belongs at the end of a one-shot, since anything mixed in later would
 * miss its filtering and its silent ends.
 */
#include "assetc/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace Assetc::Synth {

std::size_t FramesOf(double seconds) {
    return static_cast<std::size_t>(seconds * kRate);
}

void Mix(Pcm& into, const Pcm& part, double at, double gain) {
    // One frame counts as one sample here, so both clips are taken to be mono.
    const std::size_t offset = FramesOf(at);
    if (into.samples.size() < offset + part.samples.size()) {
        into.samples.resize(offset + part.samples.size(), 0.0f);
    }
    for (std::size_t i = 0; i < part.samples.size(); ++i) {
        into.samples[offset + i] += static_cast<float>(part.samples[i] * gain);
    }
}

void Fit(Pcm& pcm, double seconds) {
    pcm.samples.resize(FramesOf(seconds) * static_cast<std::size_t>(pcm.channels), 0.0f);
}

void LowPass(Pcm& pcm, double hz) {
    Svf a, b;
    // At the cutoff each stage's gain equals its q, and 0.54 * 1.31 is about 0.707, so the pair is
    // 3 dB down there.
    a.Set(hz, 0.54);
    b.Set(hz, 1.31);
    for (float& s : pcm.samples) {
        a.Process(s);
        b.Process(a.Low());
        s = b.Low();
    }
}

// What the two low-pass stages take away is what a high-pass keeps.
void HighPass(Pcm& pcm, double hz) {
    Svf a, b;
    a.Set(hz, 0.54);
    b.Set(hz, 1.31);
    for (float& s : pcm.samples) {
        const double x = s;
        a.Process(x);
        // Input less low less band / q is the filter's high output, so the divisor must match the
        // q given to Set.
        const double high1 = x - a.Low() - a.Band() / 0.54;
        b.Process(high1);
        s = static_cast<float>(high1 - b.Low() - b.Band() / 1.31);
    }
}

Pcm Finish(Pcm pcm, double top) {
    // Filtering comes before the fades, because it would move the faded ends off silence again.
    LowPass(pcm, top);
    const std::size_t n = pcm.samples.size();
    const std::size_t in = std::min<std::size_t>(FramesOf(0.002), n);
    for (std::size_t i = 0; i < in; ++i) {
        pcm.samples[i] *= static_cast<float>(Envelope::Rise(static_cast<double>(i), in));
    }
    FadeOut(pcm, 0.015);
    return pcm;
}

void FadeOut(Pcm& pcm, double seconds) {
    const std::size_t n = pcm.samples.size();
    const std::size_t fade = std::min(FramesOf(seconds), n);
    for (std::size_t i = 0; i < fade; ++i) {
        // Walks back from the last sample, which gets the start of the rise. A fade of zero frames
        // changes nothing.
        pcm.samples[n - 1 - i] *=
            static_cast<float>(Envelope::Rise(static_cast<double>(i), static_cast<double>(fade)));
    }
}

void Round(Pcm& pcm, double drive) {
    float peak = 0;
    for (float s : pcm.samples)
        peak = std::max(peak, std::fabs(s));
    // A silent or empty clip has no peak to divide by.
    if (peak <= 0) return;
    const double scale = std::tanh(drive);
    for (float& s : pcm.samples) {
        // With drive 2, a sample at half the peak becomes tanh(1) / tanh(2), about 0.79 of it,
        // while the peak itself stays put.
        s = static_cast<float>(peak * std::tanh(drive * s / peak) / scale);
    }
}

Pcm Arrange(std::initializer_list<Part> parts, double seconds) {
    Pcm pcm{1, {}};
    for (const Part& part : parts)
        Mix(pcm, part.pcm, part.at, part.gain);
    // The mix ends wherever its last part does, so the length is set after all of them are in.
    Fit(pcm, seconds);
    return pcm;
}

double FoldEdge(double t, double loop, double edge) {
    if (t < 0 || t > loop + edge) return 0;
    // With loop 1.2 and edge 0.1, the gains at 0.03 and 1.23 are about 0.21 and 0.79, which add up
    // to one.
    return Envelope::Rise(t, edge) * Envelope::Rise(loop + edge - t, edge);
}

double FoldEdgePower(double t, double loop, double edge) {
    if (t < 0 || t > loop + edge) return 0;
    if (t < edge) return std::sin(std::numbers::pi / 2 * t / edge);
    if (t <= loop) return 1;
    // The sine at the start and this cosine are equally far into their edges when folded, so their
    // squares add up to one.
    return std::cos(std::numbers::pi / 2 * (t - loop) / edge);
}

double MidiHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Pcm Plip(double from, double to, double rise, double decay, double seconds) {
    Oscillator osc, octave;
    return Mono(seconds, [&, from, to](double t) {
        // After `rise` seconds the pitch has covered about 63% of the way: 1100 to 1900 Hz passes
        // 1606.
        const double hz = from + (to - from) * (1 - std::exp(-t / rise));
        const double amp = Envelope::AttackDecay(t, 0.004, decay);
        return amp * (osc.Sine(hz) + 0.12 * octave.Sine(2 * hz));
    });
}

Pcm Voice(double seconds, double (*pitch)(double), double f1, double f2, double decayAt) {
    Oscillator saw;
    Svf one, two;
    return Mono(seconds, [&, seconds, f1, f2, decayAt](double t) {
        const double x = t / seconds;
        const double hz = pitch(t);
        // The sine is zero at both ends and one halfway, so a formant at 850 Hz opens to 1020 and
        // returns.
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

double Formants::Process(double source, const Vowel& v) {
    // Retuned every sample because the vowel may move; all three filters hear the same raw source,
    // not one another.
    one_.Set(v.f1, q_);
    two_.Set(v.f2, q_);
    three_.Set(v.f3, q_);
    one_.Process(source);
    two_.Process(source);
    three_.Process(source);
    return v.a1 * one_.Band() + v.a2 * two_.Band() + v.a3 * three_.Band();
}

Vowel Blend(const Vowel& a, const Vowel& b, double x) {
    // x is not clamped, so values outside 0 to 1 run past the two vowels.
    const auto mix = [x](double p, double q) { return p + (q - p) * x; };
    return {mix(a.f1, b.f1), mix(a.f2, b.f2), mix(a.f3, b.f3),
            mix(a.a1, b.a1), mix(a.a2, b.a2), mix(a.a3, b.a3)};
}

double Glottis::Next(double hz) {
    return saw_.Saw(hz) + breath_ * noise_.Next();
}

// Pink noise by Paul Kellet's filter bank; brown by a leaky integral of white.
double ColouredNoise::Next() {
    const double white = noise_.Next();
    switch (colour_) {
        case Colour::White:
            return white;
        case Colour::Pink: {
            b_[0] = 0.99886 * b_[0] + white * 0.0555179;
            b_[1] = 0.99332 * b_[1] + white * 0.0750759;
            b_[2] = 0.96900 * b_[2] + white * 0.1538520;
            b_[3] = 0.86650 * b_[3] + white * 0.3104856;
            b_[4] = 0.55000 * b_[4] + white * 0.5329522;
            b_[5] = -0.7616 * b_[5] - white * 0.0168980;
            const double pink =
                b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + white * 0.5362;
            // Set after the sum, so the sum uses the previous sample's white value.
            b_[6] = white * 0.115926;
            return 0.11 * pink;
        }
        case Colour::Brown:
            // The 0.998 leak forgets old input over roughly 500 samples; without it the sum would
            // drift without limit.
            brown_ = 0.998 * brown_ + 0.02 * white;
            return 3.5 * brown_;
    }
    // Reached only by a value outside the enum.
    return white;
}

// Eases from one random value to the next along a raised cosine, one step per 1/hz seconds.
double Wander::Next() {
    const double step = kRate / hz_;
    // left_ starts at zero, so the first call picks a target at once and the wander sets out from
    // 0.
    if (left_ <= 0) {
        value_ = target_;
        target_ = noise_.Next();
        left_ = step;
    }
    left_ -= 1;
    const double x = 1 - left_ / step;
    return value_ + (target_ - value_) * (0.5 - 0.5 * std::cos(std::numbers::pi * x));
}

}  // namespace Assetc::Synth
