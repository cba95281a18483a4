/*
 * Checks the two fixed palettes and the random colour picks built on them. Known entries are
 * compared first, then seeded runs show that picks stay inside their palette and reach all of it,
 * and that they follow the shared random source draw for draw. That source is state shared by the
 * tests here, so a test that draws seeds it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/device/Random.h"
#include "utils/ColorUtil.h"

using Engine::Color;
using Engine::Color32;
using Engine::Random;
using Game::Utils::ColorUtil;

namespace {

TEST(ColorUtilTest, PalettesHoldTheFixedEntries) {
    const auto& a = ColorUtil::colorsA;
    const auto& b = ColorUtil::colorsB;
    ASSERT_EQ(a.size(), 8u);
    ASSERT_EQ(b.size(), 23u);
    EXPECT_EQ(a[0], (Color32{136, 224, 79, 255}));
    EXPECT_EQ(a[3], (Color32{208, 225, 227, 255}));
    EXPECT_EQ(a[5], (Color32{23, 134, 122, 255}));
    EXPECT_EQ(a[7], (Color32{214, 139, 77, 255}));
    EXPECT_EQ(b[0], (Color32{247, 239, 137, 255}));
    EXPECT_EQ(b[1], (Color32{224, 170, 112, 255}));
    EXPECT_EQ(b[7], (Color32{72, 237, 12, 255}));
    EXPECT_EQ(b[11], (Color32{4, 162, 188, 255}));
    EXPECT_EQ(b[17], (Color32{0, 249, 101, 255}));
    EXPECT_EQ(b[18], (Color32{229, 53, 53, 255}));
    EXPECT_EQ(b[22], (Color32{224, 160, 112, 255}));
    for (const auto& c : a)
        EXPECT_EQ(c.a, 255);
    for (const auto& c : b)
        EXPECT_EQ(c.a, 255);
}

// Palette entries are converted to float Color before comparing, the form the picks return. The
// first match wins, so two equal entries would both give the lower index.
template <std::size_t N>
int IndexIn(const std::array<Color32, N>& palette, const Color& c) {
    for (std::size_t i = 0; i < N; ++i)
        if (Color(palette[i]) == c) return static_cast<int>(i);
    return -1;
}

// Needs a palette without duplicates, since seen can reach N only if the entries have N different
// indices. With 23 entries, 2000 draws leave a given one out with odds of about (22/23)^2000,
// which is practically zero.
template <std::size_t N>
void ExpectPicksCoverPalette(const std::array<Color32, N>& palette, Color (*pick)()) {
    Random::SeedShared(1234);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int index = IndexIn(palette, pick());
        ASSERT_GE(index, 0) << "pick " << i << " is not a palette entry";
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), N);
}

TEST(ColorUtilTest, PicksComeFromTheirPaletteAndReachEveryEntry) {
    {
        SCOPED_TRACE("balloon");
        ExpectPicksCoverPalette(ColorUtil::colorsA, &ColorUtil::GetBalloonColor);
    }
    {
        SCOPED_TRACE("note");
        ExpectPicksCoverPalette(ColorUtil::colorsB, &ColorUtil::GetNoteColor);
    }
}

// A seeded run must repeat: each pick is one integer draw over the whole palette.
TEST(ColorUtilTest, PicksFollowTheSharedSource) {
    constexpr int kDraws = 200;
    Random::SeedShared(99);
    std::vector<int> notes, balloons;
    // Notes and balloons take turns on one source, so the replay below must pick in the same
    // order.
    for (int i = 0; i < kDraws; ++i) {
        notes.push_back(Random::Shared().Range(0, 23));
        balloons.push_back(Random::Shared().Range(0, 8));
    }
    Random::SeedShared(99);
    for (int i = 0; i < kDraws; ++i) {
        ASSERT_EQ(ColorUtil::GetNoteColor(), Color(ColorUtil::colorsB[notes[i]])) << i;
        ASSERT_EQ(ColorUtil::GetBalloonColor(), Color(ColorUtil::colorsA[balloons[i]])) << i;
    }
}

TEST(ColorUtilTest, RandomColorIsOpaqueWithChannelsInRange) {
    Random::SeedShared(7);
    // Starting at opposite ends lets the first values seen pull both bounds in.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        Color c = ColorUtil::GetRandomColor();
        ASSERT_EQ(c.a, 1.0f) << i;
        for (float v : {c.r, c.g, c.b}) {
            ASSERT_GE(v, 0.0f) << i;
            ASSERT_LE(v, 1.0f) << i;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // Spread over the range, not stuck on one value.
    EXPECT_LT(lo, 0.1f);
    EXPECT_GT(hi, 0.9f);
}

// Three separate statements fix the order in which the expected channels are drawn.
TEST(ColorUtilTest, RandomColorDrawsRedGreenBlueInOrder) {
    Random::SeedShared(42);
    float r = Random::Shared().Range(0.0f, 1.0f);
    float g = Random::Shared().Range(0.0f, 1.0f);
    float b = Random::Shared().Range(0.0f, 1.0f);
    Random::SeedShared(42);
    EXPECT_EQ(ColorUtil::GetRandomColor(), (Color{r, g, b, 1.0f}));
}

}  // namespace
