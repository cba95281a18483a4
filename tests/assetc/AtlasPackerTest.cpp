/*
 * Packs plain one-colour sprites and inspects the resulting pages for size, placement and pixels.
 * Each sprite's shade follows from its index, so a pixel read back from a page tells which sprite
 * was drawn there.
 */
#include <gtest/gtest.h>

#include "assetc/AtlasPacker.h"
#include "assetc/BuildError.h"

namespace {

using Assetc::AtlasPacker;

// The source name is made from the sprite's name; the oversize test looks for it in the error.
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
            ++seen[p.sprite];
            // Corners of the sprite carry its shade; the padding beside it is clear.
            for (auto [x, y] : {std::pair{p.rect.x, p.rect.y}, {p.rect.x + 999, p.rect.y + 999}})
                EXPECT_EQ(page.image.Pixel(x, y)[0], 10 + p.sprite);
            // Reading one pixel to the left relies on padding, which keeps rect.x above 0.
            EXPECT_EQ(page.image.Pixel(p.rect.x - 1, p.rect.y)[3], 0);
        }
    }
    // Exactly one placement each: a lost sprite would leave 0, a repeated one 2.
    EXPECT_EQ(seen, std::vector<int>(5, 1));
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
        // Narrower than a page by three pixels, yet refused, because the padding on both sides has
        // to fit as well.
        AtlasPacker::Pack({Solid("wide", AtlasPacker::kMaxPage - 3, 10, 1)});
        FAIL() << "packed";
    } catch (const Assetc::BuildError& e) {
        EXPECT_NE(std::string(e.what()).find("wide.svg"), std::string::npos) << e.what();
    }
}

}  // namespace
