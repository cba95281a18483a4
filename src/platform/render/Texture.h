#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace Engine {

// An RGBA image uploaded to the render device. Freed from the device with its last owner.
class Texture {
  public:
    // Decodes PNG bytes; null (and one log line naming what) when they do not decode.
    static std::shared_ptr<Texture> FromPng(std::span<const std::uint8_t> png,
                                            const std::string& what);
    static std::shared_ptr<Texture> FromPngFile(const std::string& path);
    // Whether the colours of transparent texels are still as decoded, or already bled (below).
    enum class TexelEdges { Raw, Bled };
    // RGBA rows from the top; null for an empty or mis-sized image.
    static std::shared_ptr<Texture> FromRgba(int width, int height, std::vector<std::uint8_t> rgba,
                                             TexelEdges edges = TexelEdges::Raw);
    // Gives every fully transparent texel beside a visible one the alpha-weighted colour of its
    // visible neighbours. Such texels are never seen, but linear filtering mixes their colour
    // into the edges of what is drawn: left black, as decoders leave them, every soft edge and
    // every sprite's border gets a dark fringe on a GPU. Texels are drawn with straight alpha,
    // so nothing else changes. A pass over every texel: the asset compiler runs it on every atlas
    // page, so archive pages are not bled again when they load.
    static void BleedIntoTransparent(int width, int height, std::vector<std::uint8_t>& rgba);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The device texture, created on first use so textures can be loaded before a device exists.
    TextureId DeviceId() const;

  private:
    Texture(int width, int height, std::vector<std::uint8_t> rgba);

    int width_;
    int height_;
    std::vector<std::uint8_t> rgba_;  // kept so a new device (a test, a new window) can upload it
    mutable TextureId id_ = 0;
    mutable std::uint64_t deviceSerial_ = 0;
};

}  // namespace Engine
