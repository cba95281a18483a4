#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assetc/Image.h"
#include "assetc/SvgDocument.h"

namespace Assetc {

// Draws an SVG document, or one group of it, with librsvg and cairo at one pixel per user unit.
// Pivot markers are never drawn; the named groups in `hidden` are left out as well, so a parent
// group's sprite does not carry the parts that move on their own.
class SvgRenderer {
  public:
    explicit SvgRenderer(const SvgDocument& doc) : doc_(doc) {}

    // Where the group (an empty id: the whole document) has ink, in document pixels, clipped to
    // the page; none when it draws nothing there.
    std::optional<PixelRect> Bounds(const std::string& id,
                                    const std::vector<std::string>& hidden) const;
    // The part `area` of the page, drawing only the group (or everything), in straight alpha.
    Image Render(const std::string& id, const std::vector<std::string>& hidden,
                 const PixelRect& area) const;

  private:
    const SvgDocument& doc_;
};

}  // namespace Assetc
