/*
 * Holds decoded pixels in memory and uploads them to the current render device when a draw first
 * asks. FromPngFile reads bytes for FromPng, which decodes them for FromRgba, where the size is
 * checked and the object made; a failure at any stage logs and gives null. DeviceId and the
 * destructor both compare device serials to tell whether the stored id belongs to the current
 * device.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <fstream>
#include <iterator>

#include "platform/device/Log.h"

namespace Engine {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {}

Texture::~Texture() {
    RenderDevice* device = RenderDevice::Current();
    // An id from an earlier device is dropped without a call, since the same number could name
    // another texture on the current one.
    if (id_ && device && device->serial() == deviceSerial_) device->DestroyTexture(id_);
}

std::shared_ptr<Texture> Texture::FromRgba(int width, int height, std::vector<std::uint8_t> rgba) {
    // Widening before multiplying keeps large sizes from overflowing int. A 2x3 image must bring
    // exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("texture: " + std::to_string(width) + "x" + std::to_string(height) +
                   " does not match " + std::to_string(rgba.size()) + " bytes of RGBA");
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(rgba)));
}

std::shared_ptr<Texture> Texture::FromPng(std::span<const std::uint8_t> png,
                                          const std::string& what) {
    int w = 0, h = 0, channels = 0;
    // The decoder takes its length as an int, so larger inputs are refused before the cast. The
    // final 4 asks for RGBA whatever the file holds.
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
    // Nothing is cached here, so a later call can still upload.
    if (!device) return 0;
    if (id_ && deviceSerial_ == device->serial()) return id_;
    id_ = device->CreateTexture(width_, height_, rgba_.data());
    deviceSerial_ = device->serial();
    return id_;
}

}  // namespace Engine
