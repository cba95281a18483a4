#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Color.h"

namespace Engine {

using TextureId = std::uint32_t;  // 0: no texture (plain colour)

enum class BlendMode : std::uint8_t { Alpha, Additive };

// One corner of a textured triangle, in output pixels (origin top left, as the device draws),
// texture coordinates in [0, 1] and a straight-alpha colour.
struct Vertex {
    float x, y;
    float u, v;
    Color32 color;
};

// What the engine asks of a backend's renderer: textures from RGBA pixels, triangle batches,
// clear, present and reading back what was drawn. Every frame is drawn in the logical size set
// with SetLogicalSize; the device scales it to its output.
class RenderDevice {
  public:
    RenderDevice() : serial_(++lastSerial_) {}
    virtual ~RenderDevice() = default;

    // Unique per device ever made, so a texture never mistakes a new device for an old one
    // that happened to live at the same address.
    std::uint64_t serial() const { return serial_; }

    virtual TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) = 0;
    virtual void DestroyTexture(TextureId id) = 0;

    virtual void SetLogicalSize(int width, int height) = 0;
    virtual void Clear(Color color) = 0;
    virtual void DrawTriangles(TextureId texture, BlendMode blend, const Vertex* vertices,
                               int vertexCount, const int* indices, int indexCount) = 0;
    virtual void Present() = 0;
    // The last frame drawn, as RGBA rows from the top, at the output size.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;

    // The device textures and sprites are created on; set by the backend.
    static RenderDevice* Current() { return current_; }
    static void SetCurrent(RenderDevice* device) { current_ = device; }

  private:
    std::uint64_t serial_;
    static inline std::uint64_t lastSerial_ = 0;
    static inline RenderDevice* current_ = nullptr;
};

}  // namespace Engine
