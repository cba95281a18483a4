/*
 * Measures the resampler with pure tones, whose correct output is known at any rate. Sine makes
 * the input, and FitTone or MiddleRms reduces the output to level, timing and leftover error,
 * which are held to limits in decibels or absolute terms. Further tests cover output length,
 * invalid arguments, channel separation, and the aliases and images that a poor filter would let
 * through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "platform/audio/Resampler.h"

using Engine::Resampler;

namespace {

// Starts at phase zero, so a fitted phase other than zero means the resampler shifted the sound in
// time.
std::vector<float> Sine(double hz, int rate, std::size_t frames, double amplitude = 0.5) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return out;
}

// Least-squares fit of a tone at hz to one channel, over the middle half so the silence beyond
// either end of the input does not count.
struct Fit {
    double amplitude = 0;
    // In radians, relative to a sine starting at frame 0.
    double phase = 0;
    // What remains once the fitted tone is subtracted: noise, distortion and tones at other
    // frequencies.
    double residualRms = 0;
};

// Projects the channel onto a sine and a cosine at hz. Over whole cycles, a tone of amplitude A
// and phase p gives s = A*n/2*cos(p) and c = A*n/2*sin(p), from which hypot and atan2 recover
// both. With 24000 frames the window is 6000 to 18000, so n is 12000; a 0.5 tone in phase gives s
// = 3000, c = 0 and an amplitude of 2 * 3000 / 12000 = 0.5.
Fit FitTone(const std::vector<float>& interleaved, int channels, int channel, double hz, int rate) {
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    const std::size_t begin = frames / 4, end = frames - frames / 4;
    auto at = [&](std::size_t i) {
        return interleaved[i * static_cast<std::size_t>(channels) +
                           static_cast<std::size_t>(channel)];
    };
    double s = 0, c = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const double w = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate;
        s += at(i) * std::sin(w);
        c += at(i) * std::cos(w);
    }
    const double n = static_cast<double>(end - begin);
    Fit fit{2.0 * std::hypot(s, c) / n, std::atan2(c, s), 0.0};
    double residual = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const double w = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate;
        const double e = at(i) - fit.amplitude * std::sin(w + fit.phase);
        residual += e * e;
    }
    fit.residualRms = std::sqrt(residual / n);
    return fit;
}

double MiddleRms(const std::vector<float>& samples) {
    const std::size_t begin = samples.size() / 4, end = samples.size() - samples.size() / 4;
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

// For amplitude ratios, not power: 0.001 is -60 dB, and the -70 dB limit used below is about
// 0.0003.
double Db(double ratio) {
    return 20.0 * std::log10(ratio);
}

}  // namespace

TEST(ResamplerTest, EqualRatesGiveTheInputBack) {
    const std::vector<float> input = {0.1f, -0.2f, 0.3f, 0.9f, -1.0f, 0.0f};
    // Compared exactly, so equal rates must not pass through a filter that rounds.
    EXPECT_EQ(Resampler::Resample(input, 2, 48000, 48000), input);
}

TEST(ResamplerTest, OutputLengthIsTheRoundedRatio) {
    struct Case {
        std::size_t frames;
        int channels, from, to;
        std::size_t expectedFrames;
    };
    const Case cases[] = {
        {441, 1, 44100, 48000, 480},    // exact
        {1000, 1, 44100, 48000, 1088},  // 1088.43
        {1000, 2, 22050, 48000, 2177},  // 2176.87
        {7, 1, 96000, 48000, 4},        // 3.5 rounds up
        {5, 2, 48000, 44100, 5},        // 4.59
        {1, 1, 44100, 48000, 1},        // 1.09
        {0, 2, 44100, 48000, 0},
        {12345, 1, 44101, 48000, 13436},  // 13436.29, a ratio with no small fraction
    };
    for (const Case& c : cases) {
        const std::vector<float> input(c.frames * static_cast<std::size_t>(c.channels), 0.25f);
        const auto out = Resampler::Resample(input, c.channels, c.from, c.to);
        // The size counts samples, so 2177 stereo frames are 4354 values.
        EXPECT_EQ(out.size(), c.expectedFrames * static_cast<std::size_t>(c.channels))
            << c.frames << " frames " << c.from << " -> " << c.to;
    }
}

TEST(ResamplerTest, InvalidArgumentsGiveNothing) {
    const std::vector<float> input(10, 0.5f);
    EXPECT_TRUE(Resampler::Resample(input, 0, 44100, 48000).empty());
    EXPECT_TRUE(Resampler::Resample(input, 3, 44100, 48000).empty());  // 10 is not whole frames
    // Ten samples are whole mono frames, so only the rate can be at fault here and below.
    EXPECT_TRUE(Resampler::Resample(input, 1, 0, 48000).empty());
    EXPECT_TRUE(Resampler::Resample(input, 1, 44100, -48000).empty());
}

// A 1 kHz tone keeps its frequency, level and timing through every kind of ratio: small
// rational, fine rational (interpolated phases), up by more than two and down.
TEST(ResamplerTest, ToneKeepsFrequencyAmplitudeAndPhase) {
    struct Case {
        int from, to;
    };
    for (const Case c : {Case{44100, 48000}, Case{44101, 48000}, Case{22050, 48000},
                         Case{96000, 48000}, Case{48000, 44100}}) {
        const auto in = Sine(1000.0, c.from, static_cast<std::size_t>(c.from) / 2);
        const auto out = Resampler::Resample(in, 1, c.from, c.to);
        const Fit fit = FitTone(out, 1, 0, 1000.0, c.to);
        EXPECT_NEAR(fit.amplitude, 0.5, 0.5 * 0.002) << c.from << " -> " << c.to;
        // One frame at 48 kHz is 0.13 radians of a 1 kHz tone, so this limit catches a shift of
        // under a hundredth of a frame.
        EXPECT_NEAR(fit.phase, 0.0, 1e-3) << c.from << " -> " << c.to;
        EXPECT_LT(Db(fit.residualRms / 0.5), -70.0) << c.from << " -> " << c.to;
    }
}

TEST(ResamplerTest, StereoChannelsStaySeparate) {
    const auto left = Sine(1000.0, 44100, 22050, 0.5);
    const auto right = Sine(3000.0, 44100, 22050, 0.25);
    std::vector<float> in;
    for (std::size_t i = 0; i < left.size(); ++i) {
        in.push_back(left[i]);
        in.push_back(right[i]);
    }
    const auto out = Resampler::Resample(in, 2, 44100, 48000);
    EXPECT_NEAR(FitTone(out, 2, 0, 1000.0, 48000).amplitude, 0.5, 0.001);
    EXPECT_NEAR(FitTone(out, 2, 1, 3000.0, 48000).amplitude, 0.25, 0.001);
    // Looks for each channel's tone in the other one. Both tones fit whole cycles into the fitted
    // window, so the fit itself adds no false leakage.
    EXPECT_LT(FitTone(out, 2, 0, 3000.0, 48000).amplitude, 1e-4);
    EXPECT_LT(FitTone(out, 2, 1, 1000.0, 48000).amplitude, 1e-4);
}

// Halving the rate, tones above the new Nyquist (24 kHz) must not fold back into the audible
// band, while one just inside the passband passes.
TEST(ResamplerTest, DownsamplingRemovesWhatWouldAlias) {
    for (double hz : {26000.0, 30000.0, 40000.0}) {
        // An alias lands at another frequency (26 kHz would fold to 22 kHz, 40 kHz to 8 kHz), so
        // the level of the whole output is measured. It is compared with the input's RMS, 0.5 /
        // sqrt(2), about 0.354.
        const auto out = Resampler::Resample(Sine(hz, 96000, 48000), 1, 96000, 48000);
        EXPECT_LT(Db(MiddleRms(out) / (0.5 / std::sqrt(2.0))), -70.0) << hz << " Hz";
    }
    const auto kept = Resampler::Resample(Sine(18000.0, 96000, 48000), 1, 96000, 48000);
    EXPECT_NEAR(FitTone(kept, 1, 0, 18000.0, 48000).amplitude, 0.5, 0.01);
}

// Upsampling 32 kHz material, the image of a 13 kHz tone (at 19 kHz) stays out of the output.
TEST(ResamplerTest, UpsamplingLeavesNoImages) {
    const auto out = Resampler::Resample(Sine(13000.0, 32000, 32000), 1, 32000, 48000);
    const Fit fit = FitTone(out, 1, 0, 13000.0, 48000);
    EXPECT_NEAR(fit.amplitude, 0.5, 0.01);
    // The image would lie at 32 - 13 = 19 kHz, below the output's 24 kHz limit. The fit removes
    // only the 13 kHz tone, so an image would stay in the residual.
    EXPECT_LT(Db(fit.residualRms / 0.5), -70.0);
}
