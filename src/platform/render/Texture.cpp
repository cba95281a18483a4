/*
 * Turns PNG files, PNG bytes or raw RGBA pixels into shared textures and puts them on the render
 * device on demand. The loaders form a chain: a file is read into bytes, the bytes are decoded to
 * RGBA, and FromRgba checks the size and bleeds raw edges before constructing. Pixels stay in
 * memory, so DeviceId can upload them again whenever the current device's serial differs from the
 * one remembered.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/device/Log.h"

namespace Engine {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {}

void Texture::BleedIntoTransparent(int width, int height, std::vector<std::uint8_t>& rgba) {
    auto at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; };
    for (int y = 0; y < height; ++y) {
        int y0 = std::max(y - 1, 0), y1 = std::min(y + 1, height - 1);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = at(x, y);
            if (p[3] != 0) continue;
            // The 3x3 neighbourhood is clamped to the image, so a corner texel looks at four
            // texels, itself included.
            int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, width - 1);
            // Only visible neighbours are read, and only transparent texels are written.
            unsigned sum[3] = {0, 0, 0}, weight = 0;
            for (int ny = y0; ny <= y1; ++ny)
                for (int nx = x0; nx <= x1; ++nx) {
                    const std::uint8_t* q = at(nx, ny);
                    if (q[3] == 0) continue;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += q[c] * q[3];
                    weight += q[3];
                }
            if (weight == 0) continue;
            // Adding half the weight rounds to nearest. Reds 10 at alpha 1 and 11 at alpha 2 give
            // sum 32, weight 3, and (32 + 1) / 3 = 11. Alpha stays 0, so later texels still skip
            // this one and the scan order does not affect the result.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>((sum[c] + weight / 2) / weight);
        }
    }
}

Texture::~Texture() {
    RenderDevice* device = RenderDevice::Current();
    // An id means something only to the device that issued it; on another device the same number
    // could name a different texture.
    if (id_ && device && device->serial() == deviceSerial_) device->DestroyTexture(id_);
}

std::shared_ptr<Texture> Texture::FromRgba(int width, int height, std::vector<std::uint8_t> rgba,
                                           TexelEdges edges) {
    // Signs are tested first, since a negative size cast to size_t would become huge.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("texture: " + std::to_string(width) + "x" + std::to_string(height) +
                   " does not match " + std::to_string(rgba.size()) + " bytes of RGBA");
        return nullptr;
    }
    if (edges == TexelEdges::Raw) BleedIntoTransparent(width, height, rgba);
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(rgba)));
}

std::shared_ptr<Texture> Texture::FromPng(std::span<const std::uint8_t> png,
                                          const std::string& what) {
    int w = 0, h = 0, channels = 0;
    // The length is passed as an int, so the size is bounded before the cast. Asking for 4
    // channels makes the output RGBA whatever the PNG holds.
    stbi_uc* pixels =
        png.size() > 0 && png.size() < (1u << 30)
            ? stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4)
            : nullptr;
    if (!pixels) {
        Log::Error("texture: " + what + " is not a readable PNG (" +
                   (png.empty() ? "empty" : stbi_failure_reason()) + ")");
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return FromRgba(w, h, std::move(rgba));
}

std::shared_ptr<Texture> Texture::FromPngFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("texture: cannot open " + path);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return FromPng(bytes, path);
}

TextureId Texture::DeviceId() const {
    RenderDevice* device = RenderDevice::Current();
    if (!device) return 0;
    if (id_ && deviceSerial_ == device->serial()) return id_;
    // If this yields 0, the next call tries the upload again.
    id_ = device->CreateTexture(width_, height_, rgba_.data());
    deviceSerial_ = device->serial();
    return id_;
}

}  // namespace Engine
