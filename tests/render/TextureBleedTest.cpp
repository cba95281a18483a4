#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/Texture.h"

using Engine::Texture;

// A 4 x 3 image: an opaque red texel and a half-transparent blue one in the top row, the rest
// transparent black. Visible texels and alpha stay as they are; a transparent texel takes the
// alpha-weighted colour of its visible neighbours (diagonals too); one with none stays black.
TEST(TextureBleed, TransparentTexelsTakeTheirVisibleNeighboursColour) {
    std::vector<std::uint8_t> px(4 * 3 * 4, 0);
    auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * 4 + x) * 4]; };
    at(0, 0)[0] = 255, at(0, 0)[3] = 255;  // red
    at(2, 0)[2] = 255, at(2, 0)[3] = 85;   // blue, a third as heavy
    std::vector<std::uint8_t> before = px;
    Texture::BleedIntoTransparent(4, 3, px);

    struct Case {
        int x, y;
        std::uint8_t r, g, b;
    };
    const Case cases[] = {
        {0, 0, 255, 0, 0},   // visible: untouched
        {2, 0, 0, 0, 255},   // visible: untouched
        {1, 0, 191, 0, 64},  // between red and blue, weighted 3 : 1
        {0, 1, 255, 0, 0},   // under red
        {1, 1, 191, 0, 64},  // diagonal to both
        {3, 1, 0, 0, 255},   // diagonal to blue only
        {0, 2, 0, 0, 0},     // no visible neighbour
        {3, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const std::uint8_t* p = at(c.x, c.y);
        EXPECT_EQ(p[0], c.r);
        EXPECT_EQ(p[1], c.g);
        EXPECT_EQ(p[2], c.b);
    }
    for (std::size_t i = 3; i < px.size(); i += 4)
        EXPECT_EQ(px[i], before[i]) << "alpha of texel " << i / 4;
}
