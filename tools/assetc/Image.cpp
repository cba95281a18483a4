/*
 * Does the pixel work on an RGBA buffer that starts fully clear: it finds the box around the paint
 * and copies rows to crop or extrude. The copies check no bounds, so every rectangle and border
 * must fit the images.
 */
#include "assetc/Image.h"

#include <algorithm>
#include <cstring>

namespace Assetc {

Image::Image(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 0) {}

std::optional<PixelRect> Image::PaintBounds() const {
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (Pixel(x, y)[3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // `x1` leaves its start of -1 only when a pixel has alpha, so it alone tells a clear image.
    if (x1 < 0) return std::nullopt;
    return PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image Image::Crop(const PixelRect& r) const {
    Image out(r.w, r.h);
    for (int y = 0; y < r.h; ++y)
        std::memcpy(out.Pixel(0, y), Pixel(r.x, r.y + y), static_cast<std::size_t>(r.w) * 4);
    return out;
}

void Image::BlitExtruded(const Image& src, int x, int y, int border) {
    const int w = src.width(), h = src.height();
    for (int row = -border; row < h + border; ++row) {
        // Border rows read the nearest source row: with h = 4 and border = 2, rows -2 to 5 read 0,
        // 0, 0, 1, 2, 3, 3, 3.
        const int from = std::clamp(row, 0, h - 1);
        std::memcpy(Pixel(x, y + row), src.Pixel(0, from), static_cast<std::size_t>(w) * 4);
        for (int i = 1; i <= border; ++i) {
            std::memcpy(Pixel(x - i, y + row), src.Pixel(0, from), 4);
            std::memcpy(Pixel(x + w - 1 + i, y + row), src.Pixel(w - 1, from), 4);
        }
    }
}

}  // namespace Assetc
