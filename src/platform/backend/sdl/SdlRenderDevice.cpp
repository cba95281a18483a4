#include "platform/backend/sdl/SdlRenderDevice.h"

#include <SDL.h>

#include <cstddef>
#include <string>

#include "platform/device/Log.h"

namespace Engine {

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [id, tex] : textures_)
        SDL_DestroyTexture(tex);
}

TextureId SdlRenderDevice::CreateTexture(int width, int height, const std::uint8_t* rgba) {
    // ABGR8888 is R, G, B, A in memory on little-endian machines: our RGBA bytes as they are.
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                         SDL_TEXTUREACCESS_STATIC, width, height);
    if (!tex) {
        Log::Error(std::string("cannot create a texture: ") + SDL_GetError());
        return 0;
    }
    SDL_UpdateTexture(tex, nullptr, rgba, width * 4);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    TextureId id = nextId_++;
    textures_[id] = tex;
    return id;
}

void SdlRenderDevice::DestroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second);
    textures_.erase(it);
}

void SdlRenderDevice::SetLogicalSize(int width, int height) {
    if (width == logicalW_ && height == logicalH_) return;
    logicalW_ = width;
    logicalH_ = height;
    SDL_RenderSetLogicalSize(renderer_, width, height);
}

void SdlRenderDevice::Clear(Color color) {
    Color32 c = color.ToColor32();
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::DrawTriangles(TextureId texture, BlendMode blend, const Vertex* vertices,
                                    int vertexCount, const int* indices, int indexCount) {
    SDL_Texture* tex = nullptr;
    if (texture) {
        auto it = textures_.find(texture);
        if (it == textures_.end()) return;
        tex = it->second;
    }
    SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    // The vertex layout is ours; the strided call reads it without a copy.
    static_assert(sizeof(Color32) == sizeof(SDL_Color));
    const int stride = static_cast<int>(sizeof(Vertex));
    SDL_RenderGeometryRaw(renderer_, tex, &vertices[0].x, stride,
                          reinterpret_cast<const SDL_Color*>(&vertices[0].color), stride,
                          &vertices[0].u, stride, vertexCount, indices, indexCount, sizeof(int));
}

void SdlRenderDevice::Present() {
    SDL_RenderPresent(renderer_);
}

bool SdlRenderDevice::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Logical scaling would also scale the read rectangle; read the whole output unscaled.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    int rc =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), width * 4);
    SDL_RenderSetLogicalSize(renderer_, logicalW_, logicalH_);
    return rc == 0;
}

}  // namespace Engine
