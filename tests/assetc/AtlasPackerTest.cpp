/*
 * Packs made-up sprites and checks the returned pages texel by texel. The sprites are painted so
 * that a texel tells which sprite it came from: by one shade per sprite in the spill test, and by
 * coordinates and an id in the padding test. Each placement's sprite number indexes the vector
 * passed to the packer, which is how the checks get from a page back to the input. The remaining
 * tests cover page size for a small sheet and the error for a sprite that cannot fit.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "assetc/AtlasPacker.h"
#include "assetc/BuildError.h"

namespace {

using Assetc::AtlasPacker;

// Fully opaque and one shade throughout. The source is the name plus ".svg", the text the
// oversized sprite's error is searched for.
Assetc::SpriteImage Solid(const std::string& name, int w, int h, std::uint8_t shade) {
    Assetc::SpriteImage s{name, Assetc::Image(w, h), 0.5, 0.5, name + ".svg"};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = s.image.Pixel(x, y);
            p[0] = p[1] = p[2] = shade;
            p[3] = 255;
        }
    return s;
}

TEST(AtlasPackerTest, SpillsOntoMorePagesKeepingEverySpriteIntact) {
    // Four of these fill a full page, so five need two.
    std::vector<Assetc::SpriteImage> sprites;
    for (int i = 0; i < 5; ++i)
        sprites.push_back(Solid("s" + std::to_string(i), 1000, 1000, 10 + i));
    std::vector<Assetc::AtlasPage> pages = AtlasPacker::Pack(sprites);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<int> seen(5, 0);
    for (const Assetc::AtlasPage& page : pages) {
        EXPECT_LE(page.image.width(), AtlasPacker::kMaxPage);
        EXPECT_LE(page.image.height(), AtlasPacker::kMaxPage);
        for (const Assetc::AtlasPlacement& p : page.placements) {
            // Counted by input index, so a sprite left out (0) or placed twice (2) both fail the
            // comparison with all ones at the end.
            ++seen[p.sprite];
            // Corners of the sprite, and the padding around them, carry its shade.
            for (auto [x, y] : {std::pair{p.rect.x, p.rect.y},
                                {p.rect.x + 999, p.rect.y + 999},
                                {p.rect.x - AtlasPacker::kPadding, p.rect.y - 1},
                                {p.rect.x + 999 + AtlasPacker::kPadding, p.rect.y + 1000}})
                EXPECT_EQ(page.image.Pixel(x, y)[0], 10 + p.sprite) << x << "," << y;
        }
    }
    EXPECT_EQ(seen, std::vector<int>(5, 1));
}

TEST(AtlasPackerTest, PaddingRepeatsEachSpritesOwnEdge) {
    // Every texel names its sprite and place, so a padding texel shows where it came from.
    auto marked = [](int id, int w, int h) {
        // Red holds x and green holds y, so sides must stay within 256 for the values to fit a
        // byte.
        Assetc::SpriteImage s{"m" + std::to_string(id), Assetc::Image(w, h), 0.5, 0.5, "m.svg"};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = s.image.Pixel(x, y);
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = static_cast<std::uint8_t>(id);
                p[3] = 255;
            }
        return s;
    };
    std::vector<Assetc::SpriteImage> sprites = {marked(1, 7, 5), marked(2, 3, 9), marked(3, 1, 1),
                                                marked(4, 12, 2)};
    std::vector<Assetc::AtlasPage> pages = AtlasPacker::Pack(sprites);
    ASSERT_EQ(pages.size(), 1u);
    constexpr int pad = AtlasPacker::kPadding;
    for (const Assetc::AtlasPlacement& p : pages[0].placements) {
        const Assetc::PixelRect& r = p.rect;
        SCOPED_TRACE(sprites[p.sprite].name);
        // Stops the test here, because the loop below reads from r.x - pad and r.y - pad, which
        // would otherwise lie off the page.
        ASSERT_GE(r.x, pad);
        ASSERT_GE(r.y, pad);
        int wrong = 0;
        std::string first;
        for (int y = -pad; y < r.h + pad; ++y)
            for (int x = -pad; x < r.w + pad; ++x) {
                const std::uint8_t* t = pages[0].image.Pixel(r.x + x, r.y + y);
                // Clamping gives the nearest texel of the sprite: for the 7 x 5 one, x = 7 must
                // hold 6 and y = -1 must hold 0. Ids are the input index plus one, so blue is
                // never expected to be 0.
                if (t[0] == std::clamp(x, 0, r.w - 1) && t[1] == std::clamp(y, 0, r.h - 1) &&
                    t[2] == p.sprite + 1 && t[3] == 255)
                    continue;
                // Keeps only the first mismatch, so a bad sprite gives one message instead of one
                // per texel.
                if (!wrong++)
                    first = std::to_string(x) + "," + std::to_string(y) + " holds " +
                            std::to_string(t[0]) + "," + std::to_string(t[1]) + " of " +
                            std::to_string(t[2]) + " a=" + std::to_string(t[3]);
            }
        EXPECT_EQ(wrong, 0) << first;
    }
}

TEST(AtlasPackerTest, SmallSheetGetsASmallPage) {
    std::vector<Assetc::AtlasPage> pages =
        AtlasPacker::Pack({Solid("a", 20, 30, 1), Solid("b", 30, 20, 2)});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_LE(pages[0].image.width(), 64);
    EXPECT_LE(pages[0].image.height(), 64);
}

TEST(AtlasPackerTest, SpriteLargerThanAPageNamesItsSource) {
    try {
        // Narrower than a page by itself; it is the padding on both sides that must make it too
        // wide.
        AtlasPacker::Pack({Solid("wide", AtlasPacker::kMaxPage - 3, 10, 1)});
        FAIL() << "packed";
    } catch (const Assetc::BuildError& e) {
        EXPECT_NE(std::string(e.what()).find("wide.svg"), std::string::npos) << e.what();
    }
}

}  // namespace
