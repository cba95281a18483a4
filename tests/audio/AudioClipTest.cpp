/*
 * Checks how float samples become the 16-bit ones a clip stores, and which sample counts a clip
 * accepts. One test calls the conversion directly; the others go through the factories, which
 * return null for input they refuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/audio/AudioClip.h"

using Engine::AudioClip;

namespace {

struct QuantiseCase {
    float in;
    std::int16_t out;
};

// Clips are kept as 16-bit: the nearest step, full scale held at the ends, and nothing a bad
// float can turn into noise.
TEST(AudioClip, QuantiseRoundsToTheNearestStepAndClampsTheRest) {
    const float step = AudioClip::kSampleScale;
    const float inf = std::numeric_limits<float>::infinity();
    // The scale is 32768, so 0.5 gives 16384 and -1.0 just fits as -32768, but 1.0 would land one
    // past the 16-bit maximum and is held at 32767.
    const QuantiseCase cases[] = {
        {0.0f, 0},          {0.5f, 16384},        {-0.25f, -8192}, {0.7f * step, 1},
        {-0.7f * step, -1}, {100.3f * step, 100}, {-1.0f, -32768}, {1.0f, 32767},
        {1.5f, 32767},      {-7.0f, -32768},      {inf, 32767},    {-inf, -32768},
        {std::nanf(""), 0},
    };
    for (const QuantiseCase& c : cases)
        EXPECT_EQ(AudioClip::Quantise(c.in), c.out) << c.in;
}

TEST(AudioClip, FloatSamplesComeBackWithinHalfAStep) {
    std::vector<float> in;
    // A peak of 0.9 stays clear of the clamp, where the error could exceed half a step.
    for (int i = 0; i < 2000; ++i)
        in.push_back(0.9f * std::sin(0.01f * static_cast<float>(i)));
    const auto clip = AudioClip::FromSamples("tone", 2, in);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames(), 1000u);
    EXPECT_EQ(clip->bytes(), 2000u * sizeof(std::int16_t));
    for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_LE(std::fabs(clip->sample(i) - in[i]), 0.5f * AudioClip::kSampleScale) << i;
}

TEST(AudioClip, RefusesChannelCountsAndPartFramesItCannotPlay) {
    EXPECT_EQ(AudioClip::FromSamples("x", 0, std::vector<float>(4)), nullptr);
    // Six samples divide evenly by three, so only the channel count can cause this refusal.
    EXPECT_EQ(AudioClip::FromSamples("x", 3, std::vector<float>(6)), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("x", 2, std::vector<float>(5)), nullptr);
    EXPECT_EQ(AudioClip::FromPcm16("x", 2, std::vector<std::int16_t>(5)), nullptr);
    EXPECT_NE(AudioClip::FromPcm16("x", 1, std::vector<std::int16_t>(5)), nullptr);
}

}  // namespace
