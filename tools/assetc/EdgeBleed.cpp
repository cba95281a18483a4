#include "assetc/EdgeBleed.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Assetc {

void BleedIntoClear(Image& image, int rings) {
    const int w = image.width(), h = image.height();
    // How much a texel's colour counts for its clear neighbours: paint by its alpha (a faint
    // rim texel's colour is the least exact), bled texels least of all.
    std::vector<std::uint32_t> weight(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            weight[static_cast<std::size_t>(y) * w + x] = image.Pixel(x, y)[3];

    struct Bled {
        int x, y;
        std::uint8_t rgb[3];
    };
    std::vector<Bled> ring;
    for (int r = 0; r < rings; ++r) {
        ring.clear();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (weight[static_cast<std::size_t>(y) * w + x] != 0) continue;
                std::uint64_t sum[3] = {0, 0, 0}, total = 0;
                for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                        std::uint32_t wt = weight[static_cast<std::size_t>(ny) * w + nx];
                        const std::uint8_t* p = image.Pixel(nx, ny);
                        for (int c = 0; c < 3; ++c)
                            sum[c] += std::uint64_t{wt} * p[c];
                        total += wt;
                    }
                if (total == 0) continue;
                Bled b{x, y, {}};
                for (int c = 0; c < 3; ++c)
                    b.rgb[c] = static_cast<std::uint8_t>((sum[c] + total / 2) / total);
                ring.push_back(b);
            }
        if (ring.empty()) return;
        // Applied after the whole ring is found, so the result does not depend on scan order.
        for (const Bled& b : ring) {
            std::uint8_t* p = image.Pixel(b.x, b.y);
            p[0] = b.rgb[0];
            p[1] = b.rgb[1];
            p[2] = b.rgb[2];
            weight[static_cast<std::size_t>(b.y) * w + b.x] = 1;
        }
    }
}

}  // namespace Assetc
