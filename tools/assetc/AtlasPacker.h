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
// spill onto further full-size pages. The result depends only on the sprites and their order.
//
// Pages are drawn with linear filtering, which reads one texel past a sprite's rectangle at its
// edge. So every sprite has kPadding pixels of its own around it holding its edge texels
// repeated outward (a picture cut into pieces shows no seam, nothing reads a neighbour), and
// the clear texels near its paint carry the paint's colour (no dark rim when scaled or turned).
// Sprite rectangles are the unpadded pictures.
class AtlasPacker {
  public:
    static constexpr int kMaxPage = 2048;
    static constexpr int kPadding = 2;

    // Throws BuildError (naming the sprite's source) for a sprite too big for any page.
    static std::vector<AtlasPage> Pack(const std::vector<SpriteImage>& sprites);
};

}  // namespace Assetc
