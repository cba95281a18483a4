#include "assetc/PngCodec.h"

#include <stb_image_write.h>

#include <stdexcept>

namespace Assetc {

namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Bytes PngCodec::Encode(const Image& image) {
    // stb keeps these as globals; pin them so nothing else in the process changes our output.
    stbi_write_png_compression_level = 8;
    stbi_write_force_png_filter = -1;
    Bytes out;
    if (!stbi_write_png_to_func(Append, &out, image.width(), image.height(), 4,
                                image.pixels().data(), image.width() * 4))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

}  // namespace Assetc
