#pragma once

#include <unordered_map>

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

  private:
    SDL_Renderer* renderer_;
    std::unordered_map<TextureId, SDL_Texture*> textures_;
    TextureId nextId_ = 1;
    int logicalW_ = 0;
    int logicalH_ = 0;
};

}  // namespace Engine
