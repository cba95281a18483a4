#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Assetc {

// A pixel rectangle, from the top-left corner.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Straight-alpha RGBA pixels, rows from the top.
class Image {
  public:
    Image() = default;
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    std::uint8_t* Pixel(int x, int y) { return &pixels_[Offset(x, y)]; }
    const std::uint8_t* Pixel(int x, int y) const { return &pixels_[Offset(x, y)]; }

    // The smallest rectangle holding every pixel with any alpha; none for a clear image.
    std::optional<PixelRect> PaintBounds() const;
    Image Crop(const PixelRect& r) const;
    // Copies `src` to (x, y) and repeats its edge texels `border` pixels outward on every side
    // (corners included), as a texture clamped at its edge would read.
    void BlitExtruded(const Image& src, int x, int y, int border);

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;

    std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * width_ + x) * 4;
    }
};

}  // namespace Assetc
