#pragma once

#include <unordered_map>
#include <vector>

#include "platform/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

// The render device over an SDL renderer: a window's (accelerated or not) or the software
// renderer of a headless surface.
class SdlRenderDevice final : public RenderDevice {
  public:
    explicit SdlRenderDevice(SDL_Renderer* renderer);
    ~SdlRenderDevice() override;

    TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) override;
    void DestroyTexture(TextureId id) override;
    void SetLogicalSize(int width, int height) override;
    void Clear(Color color) override;
    void DrawTriangles(TextureId texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void Present() override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    // True on SDL's software renderer, the one that needs large triangles cut (below).
    bool cutsTriangles() const { return software_; }

  private:
    // SDL's software renderer (the headless mode, and windows without a GPU) overflows on large
    // textured triangles: it drops them or reads far outside the texture and crashes. There, a
    // batch with a triangle reaching past the target or wider or taller than kMaxSpan is cut to
    // the target and into smaller pieces first, into the scratch lists below (reused, so a
    // steady frame allocates nothing). False when nothing needs cutting. A GPU renderer draws
    // the batch as it is: the cuts leave T-junctions that it shows as hairline seams.
    bool ClipToTarget(const Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    void PushSplit(const Vertex& a, const Vertex& b, const Vertex& c);
    static bool TooBig(const Vertex& a, const Vertex& b, const Vertex& c);
    static constexpr float kMaxSpan = 256.0f;

    SDL_Renderer* renderer_;
    bool software_ = false;
    std::vector<Vertex> clipVertices_;
    std::vector<int> clipIndices_;
    std::unordered_map<TextureId, SDL_Texture*> textures_;
    TextureId nextId_ = 1;
    int logicalW_ = 0;
    int logicalH_ = 0;
};

}  // namespace Engine
