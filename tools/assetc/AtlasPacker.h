#pragma once

#include <vector>

#include "assetc/Image.h"
#include "assetc/SpriteImage.h"

namespace Assetc {

// Where one sprite went.
struct AtlasPlacement {
    int sprite = 0;  // index into the packed list
    PixelRect rect;
};

struct AtlasPage {
    Image image;
    std::vector<AtlasPlacement> placements;
};

// Packs sprites into as few pages as it can with stb_rect_pack. One page is the smallest power
// of two square up to kMaxPage that holds everything, trimmed to what is used; more sprites
// spill onto further full-size pages. Every sprite keeps kPadding clear pixels on each side.
// The result depends only on the sprites and their order.
class AtlasPacker {
  public:
    static constexpr int kMaxPage = 2048;
    static constexpr int kPadding = 2;

    // Throws BuildError (naming the sprite's source) for a sprite too big for any page.
    static std::vector<AtlasPage> Pack(const std::vector<SpriteImage>& sprites);
};

}  // namespace Assetc
