#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "assetc/audio/PeakLimiter.h"

namespace {

using Assetc::Pcm;
using Assetc::PeakLimiter;

// A steady level with a loud burst on the left channel makes the gain readable as out / in.
TEST(PeakLimiter, TurnsDownOnlyAroundThePeaksSmoothlyOnBothChannels) {
    constexpr std::size_t kFrames = 48000, kBurst = 4800, kBurstEnd = 4900;
    Pcm pcm{2, {}};
    for (std::size_t f = 0; f < kFrames; ++f) {
        const bool burst = f >= kBurst && f < kBurstEnd;
        pcm.samples.push_back(burst ? -1.0f : 0.2f);
        pcm.samples.push_back(0.1f);
    }
    const Pcm before = pcm;
    PeakLimiter::Limit(pcm, 0.5f, 0.0015, 0.08);

    const std::size_t ahead = 72;  // 1.5 ms
    double lastGain = 1, biggestStep = 0;
    for (std::size_t f = 0; f < kFrames; ++f) {
        SCOPED_TRACE(f);
        const double left = pcm.samples[2 * f] / before.samples[2 * f];
        const double right = pcm.samples[2 * f + 1] / before.samples[2 * f + 1];
        ASSERT_NEAR(left, right, 1e-6);  // one gain for both channels
        ASSERT_LE(std::fabs(pcm.samples[2 * f]), 0.5f + 1e-6f);
        if (f + ahead < kBurst) {
            ASSERT_EQ(left, 1.0);  // untouched until the look-ahead
        }
        biggestStep = std::max(biggestStep, std::fabs(left - lastGain));
        lastGain = left;
    }
    // The gain glides down over the look-ahead instead of jumping (no click)...
    EXPECT_LE(biggestStep, 0.5 / ahead + 1e-6);
    // ...and is back to almost nothing taken half a second after the burst.
    EXPECT_GT(pcm.samples[2 * (kBurstEnd + 24000)] / 0.2f, 0.99f);
}

// Notes are trimmed to their onset, so the loudest frames are often the first ones.
TEST(PeakLimiter, HoldsDownAPeakAtTheVeryStart) {
    Pcm pcm{1, std::vector<float>(24000, 0.2f)};  // half a second: the gain has come back
    std::fill_n(pcm.samples.begin(), 10, 0.9f);
    PeakLimiter::Limit(pcm, 0.5f);
    EXPECT_LE(*std::max_element(pcm.samples.begin(), pcm.samples.end()), 0.5f + 1e-6f);
    EXPECT_GT(pcm.samples.back(), 0.19f);
}

TEST(PeakLimiter, LeavesAClipUnderTheCeilingAsItIs) {
    Pcm pcm{1, {0.1f, -0.4f, 0.49f, 0.0f, -0.2f}};
    const Pcm before = pcm;
    PeakLimiter::Limit(pcm, 0.5f);
    EXPECT_EQ(pcm.samples, before.samples);
    Pcm empty{1, {}};
    PeakLimiter::Limit(empty, 0.5f);
    EXPECT_TRUE(empty.samples.empty());
}

}  // namespace
