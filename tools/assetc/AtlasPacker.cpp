#include "assetc/AtlasPacker.h"

#include <stb_rect_pack.h>

#include <algorithm>

#include "assetc/BuildError.h"
#include "platform/render/Texture.h"

namespace Assetc {

namespace {

constexpr int kPad = AtlasPacker::kPadding;

// Packs what fits of `todo` into a side x side square; returns placements (page pixels).
std::vector<AtlasPlacement> PackInto(const std::vector<SpriteImage>& sprites,
                                     const std::vector<int>& todo, int side) {
    // Each rectangle carries its own padding on every side: a sprite's border is its own
    // extruded edge, never shared with a neighbour.
    std::vector<stbrp_node> nodes(static_cast<std::size_t>(side));
    stbrp_context context;
    stbrp_init_target(&context, side, side, nodes.data(), side);
    std::vector<stbrp_rect> rects;
    for (int i : todo) {
        const Image& img = sprites[i].image;
        rects.push_back(stbrp_rect{i, img.width() + 2 * kPad, img.height() + 2 * kPad, 0, 0, 0});
    }
    stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()));
    std::vector<AtlasPlacement> placed;
    for (const stbrp_rect& r : rects)
        if (r.was_packed)
            placed.push_back({r.id, {r.x + kPad, r.y + kPad, r.w - 2 * kPad, r.h - 2 * kPad}});
    return placed;
}

AtlasPage MakePage(const std::vector<SpriteImage>& sprites, std::vector<AtlasPlacement> placed) {
    std::sort(placed.begin(), placed.end(),
              [](const AtlasPlacement& a, const AtlasPlacement& b) { return a.sprite < b.sprite; });
    int w = 1, h = 1;
    for (const AtlasPlacement& p : placed) {
        w = std::max(w, p.rect.x + p.rect.w + kPad);
        h = std::max(h, p.rect.y + p.rect.h + kPad);
    }
    AtlasPage page{Image(w, h), {}};
    for (const AtlasPlacement& p : placed) {
        Image img = sprites[p.sprite].image;
        // Bled here, once, so the app takes the pages as they are. One ring is all a linear
        // filter mixes with paint; more would only make the pages larger.
        Engine::Texture::BleedIntoTransparent(img.width(), img.height(), img.pixels());
        page.image.BlitExtruded(img, p.rect.x, p.rect.y, kPad);
    }
    page.placements = std::move(placed);
    return page;
}

}  // namespace

std::vector<AtlasPage> AtlasPacker::Pack(const std::vector<SpriteImage>& sprites) {
    std::vector<int> todo;
    for (int i = 0; i < static_cast<int>(sprites.size()); ++i) {
        const Image& img = sprites[i].image;
        // A side of 2044 just fits, as 2044 + 4 = 2048; 2045 is refused.
        if (img.width() + 2 * kPad > kMaxPage || img.height() + 2 * kPad > kMaxPage)
            throw BuildError(sprites[i].source,
                             "sprite \"" + sprites[i].name + "\" is larger than an atlas page (" +
                                 std::to_string(kMaxPage - 2 * kPad) + " px at most)");
        todo.push_back(i);
    }
    std::vector<AtlasPage> pages;
    if (todo.empty()) return pages;
    // Tries sides 64 to 1024. The loop below starts at 2048, so a set that needs exactly one
    // full-size page is handled there.
    for (int side = 64; side < kMaxPage; side *= 2) {
        auto placed = PackInto(sprites, todo, side);
        if (placed.size() == todo.size()) return {MakePage(sprites, std::move(placed))};
    }
    while (!todo.empty()) {
        auto placed = PackInto(sprites, todo, kMaxPage);
        if (placed.empty()) throw BuildError(sprites[todo[0]].source, "sprite does not fit a page");
        std::vector<int> rest;
        // Keeps the leftover sprites in input order for the next page.
        for (int i : todo)
            if (std::none_of(placed.begin(), placed.end(),
                             [i](const AtlasPlacement& p) { return p.sprite == i; }))
                rest.push_back(i);
        pages.push_back(MakePage(sprites, std::move(placed)));
        todo = std::move(rest);
    }
    return pages;
}

}  // namespace Assetc
