/*
 * Checks a seeded generator: its exact raw sequence, the shared instance, and values drawn from
 * integer and float ranges. Seeds are fixed, so the statistical tests give the same result on
 * every run. Draws advance the generator passed in, so two sequences are compared by giving each
 * its own generator or by reseeding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/device/Random.h"

using Engine::Random;

namespace {

std::vector<std::uint32_t> Draw(Random& random, int count) {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.NextUInt());
    return values;
}

}  // namespace

// The published PCG32 reference output for seed 42 on stream 54; a change here would make
// recorded headless runs diverge.
TEST(Random, MatchesReferenceSequence) {
    Random random(42);
    std::vector<std::uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                           0x83d2f293, 0xbfa4784b, 0xcbed606e};
    EXPECT_EQ(Draw(random, 6), expected);
}

TEST(Random, SeedDecidesTheSequence) {
    Random a(7), b(7), c(8);
    std::vector<std::uint32_t> first = Draw(a, 32);
    EXPECT_EQ(first, Draw(b, 32));
    EXPECT_NE(first, Draw(c, 32));
    a.Seed(7);
    EXPECT_EQ(first, Draw(a, 32)) << "reseeding restarts the sequence";
}

TEST(Random, SharedGeneratorFollowsSeedShared) {
    // Leaves the process-wide generator seeded with 1234 and eight draws further on for whatever
    // runs next.
    Random::SeedShared(1234);
    Random reference(1234);
    EXPECT_EQ(Draw(Random::Shared(), 8), Draw(reference, 8));
    EXPECT_EQ(&Random::Shared(), &Random::Shared());
}

TEST(Random, IntRangeHitsEveryValueAndNeverTheUpperBound) {
    struct Case {
        int min, max;
    };
    // The upper bound is excluded, so -3 to 2 has five values and 10 to 11 has just one.
    for (Case c : {Case{0, 5}, Case{-3, 2}, Case{10, 11}, Case{-7, 0}}) {
        Random random(99);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int value = random.Range(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
            seen.insert(value);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)) << c.min << ".." << c.max;
    }
}

TEST(Random, IntRangeCoversExtremeSpans) {
    Random random(5);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        // The span is 4294967295, which overflows int but fits in 32 unsigned bits.
        int value = random.Range(INT_MIN, INT_MAX);
        ASSERT_NE(value, INT_MAX);
        sawNegative |= value < 0;
        sawPositive |= value > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(random.Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
}

TEST(Random, IntRangeIsRoughlyUniform) {
    // 3 does not divide 2^32, so a plain modulo would favour low values slightly; this only
    // checks there is no gross skew.
    Random random(2024);
    int counts[3] = {};
    for (int i = 0; i < 30000; ++i)
        ++counts[random.Range(0, 3)];
    for (int count : counts) {
        // The expected count is 10000 with a standard deviation near 82, so the limits lie about
        // six deviations away.
        EXPECT_GT(count, 9500);
        EXPECT_LT(count, 10500);
    }
}

TEST(Random, DegenerateRangesReturnTheLowerEnd) {
    Random random(3);
    EXPECT_EQ(random.Range(4, 4), 4);
    // A reversed integer range returns its first argument, while a reversed float range, tested
    // below, spreads between the two.
    EXPECT_EQ(random.Range(9, 2), 9);
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    struct Case {
        float a, b;
    };
    for (Case c : {Case{0.0f, 1.0f}, Case{-2.0f, 3.5f}, Case{1e-6f, 2e-6f}, Case{5.0f, -5.0f}}) {
        Random random(11);
        float low = std::min(c.a, c.b), high = std::max(c.a, c.b);
        // Started at the opposite ends so that draws can only pull them apart.
        float seenLow = high, seenHigh = low;
        for (int i = 0; i < 5000; ++i) {
            float value = random.Range(c.a, c.b);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            seenLow = std::min(seenLow, value);
            seenHigh = std::max(seenHigh, value);
        }
        // Spread over the range, not stuck at one end.
        EXPECT_LT(seenLow, low + (high - low) * 0.01f);
        // For 0 to 1 the two limits ask for draws below 0.01 and above 0.99; an even spread puts
        // about 50 of the 5000 in each.
        EXPECT_GT(seenHigh, high - (high - low) * 0.01f);
    }
}

TEST(Random, ValueIsInUnitInterval) {
    Random random(77);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sum += value;
    }
    // The mean of 10000 even draws typically strays by about 0.003, so 0.02 leaves ample room.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}
