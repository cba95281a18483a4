/*
 * Draws textured or plain triangle lists through an SDL renderer that the caller owns, and keeps
 * the textures it makes in a table under numeric ids. On a hardware renderer the caller's arrays
 * go to SDL as they are. On a software renderer, triangles are first cut to the target and then
 * halved until each is small, with the result held in two vectors reused from call to call. The
 * stored logical size sets the bounds for that cutting and is put back after a readback.
 */
#include "platform/backend/sdl/SdlRenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/device/Log.h"

namespace Engine {

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    // A renderer that cannot say what it is gets the cuts: they are safe everywhere.
    software_ = SDL_GetRendererInfo(renderer_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE);
}

// The textures belong to the renderer, so this object must go before the renderer is destroyed.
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
        // DrawTriangles reads id 0 as no texture, so a caller that ignores this failure gets plain
        // coloured triangles.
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
        // An unknown or destroyed id draws nothing, rather than falling back to untextured
        // triangles.
        if (it == textures_.end()) return;
        tex = it->second;
    }
    SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // SDL takes the blend mode from the texture when there is one, and from the renderer's draw
    // state otherwise.
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    const Vertex* v = vertices;
    const int* idx = indices;
    int vCount = vertexCount, iCount = indexCount;
    // When ClipToTarget returns false the caller's arrays are used unchanged; when it returns true
    // the clip vectors replace them, and they are empty if everything lay off the target.
    if (software_ && ClipToTarget(vertices, vertexCount, indices, indexCount)) {
        v = clipVertices_.data();
        vCount = static_cast<int>(clipVertices_.size());
        idx = clipIndices_.data();
        iCount = static_cast<int>(clipIndices_.size());
        if (iCount == 0) return;
    }
    // The vertex layout is ours; the strided call reads it without a copy.
    static_assert(sizeof(Color32) == sizeof(SDL_Color));
    const int stride = static_cast<int>(sizeof(Vertex));
    SDL_RenderGeometryRaw(renderer_, tex, &v[0].x, stride,
                          reinterpret_cast<const SDL_Color*>(&v[0].color), stride, &v[0].u, stride,
                          vCount, idx, iCount, sizeof(int));
}

namespace {

Vertex Lerp(const Vertex& a, const Vertex& b, float t) {
    // The bytes widen to int before the subtraction, so a falling channel works too: 200 to 100 at
    // t = 0.5 gives 150.
    auto mix = [t](std::uint8_t p, std::uint8_t q) {
        return static_cast<std::uint8_t>(std::lround(p + (q - p) * t));
    };
    return {a.x + (b.x - a.x) * t,
            a.y + (b.y - a.y) * t,
            a.u + (b.u - a.u) * t,
            a.v + (b.v - a.v) * t,
            {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
             mix(a.color.a, b.color.a)}};
}

// Keeps the part of a convex polygon on the inner side of one edge of the target (axis 0 is x,
// 1 is y; keepBelow keeps coordinates up to the limit). in and out hold at most 9 corners.
int ClipEdge(const Vertex* in, int n, Vertex* out, int axis, float limit, bool keepBelow) {
    auto coord = [axis](const Vertex& p) { return axis == 0 ? p.x : p.y; };
    auto inside = [&](const Vertex& p) {
        return keepBelow ? coord(p) <= limit : coord(p) >= limit;
    };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Vertex& a = in[i];
        const Vertex& b = in[(i + 1) % n];
        bool ia = inside(a), ib = inside(b);
        if (ia) out[m++] = a;
        // The edge crosses the limit, so its ends differ on this axis and the divisor is not zero.
        // With limit 0, going from x = -10 to x = 30 gives t = 10 / 40 = 0.25.
        if (ia != ib) out[m++] = Lerp(a, b, (limit - coord(a)) / (coord(b) - coord(a)));
    }
    return m;
}

}  // namespace

bool SdlRenderDevice::ClipToTarget(const Vertex* vertices, int vertexCount, const int* indices,
                                   int indexCount) {
    float w = static_cast<float>(logicalW_), h = static_cast<float>(logicalH_);
    // With no logical size set, vertex coordinates are output pixels, so the output's own size is
    // the bound.
    if (logicalW_ <= 0 || logicalH_ <= 0) {
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) return false;
        w = static_cast<float>(ow);
        h = static_cast<float>(oh);
    }
    auto outside = [w, h](const Vertex& p) { return p.x < 0 || p.y < 0 || p.x > w || p.y > h; };
    bool any = false;
    for (int i = 0; i < vertexCount && !any; ++i)
        any = outside(vertices[i]);
    // A triangle wholly inside the target still needs the slow path if it is too large, because
    // the splitting happens there.
    for (int t = 0; t + 2 < indexCount && !any; t += 3)
        any = TooBig(vertices[indices[t]], vertices[indices[t + 1]], vertices[indices[t + 2]]);
    if (!any) return false;
    clipVertices_.clear();
    clipIndices_.clear();
    for (int t = 0; t + 2 < indexCount; t += 3) {
        // Each of the four cuts adds at most one corner to a convex polygon, so a triangle ends
        // with at most 7.
        Vertex a[9], b[9];
        for (int k = 0; k < 3; ++k)
            a[k] = vertices[indices[t + k]];
        // The passes swap a and b as source and result; after an even number of them the polygon
        // is back in a. An empty polygon passes through the remaining cuts as 0 corners.
        int n = ClipEdge(a, 3, b, 0, 0.0f, false);
        n = ClipEdge(b, n, a, 0, w, true);
        n = ClipEdge(a, n, b, 1, 0.0f, false);
        n = ClipEdge(b, n, a, 1, h, true);
        if (n < 3) continue;
        // The polygon is still convex, so a fan from corner 0 covers it: four corners give 0-1-2
        // and 0-2-3.
        for (int k = 1; k + 1 < n; ++k)
            PushSplit(a[0], a[k], a[k + 1]);
    }
    return true;
}

void SdlRenderDevice::PushSplit(const Vertex& a, const Vertex& b, const Vertex& c) {
    // Halving the longest side each time: a few levels make any screen-sized piece small.
    struct Tri {
        Vertex p[3];
    };
    Tri stack[32];
    int top = 0;
    stack[top++] = {{a, b, c}};
    while (top > 0) {
        // This must be a copy: the pushes below overwrite the slot it came from, while p, q and r
        // still refer to it.
        Tri t = stack[--top];
        // A split needs two free slots. When they are lacking the piece is emitted at its present
        // size, so the stack cannot overflow.
        if (!TooBig(t.p[0], t.p[1], t.p[2]) || top + 2 > 32) {
            // Every piece gets three vertices of its own, so its indices are simply the next three
            // numbers.
            int base = static_cast<int>(clipVertices_.size());
            clipVertices_.insert(clipVertices_.end(), t.p, t.p + 3);
            for (int k = 0; k < 3; ++k)
                clipIndices_.push_back(base + k);
            continue;
        }
        auto len = [](const Vertex& p, const Vertex& q) {
            return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
        };
        // Side k runs from corner k to the next one. Squared lengths are enough to compare: sides
        // of 300, 400 and 500 give 90000, 160000 and 250000, so the 500 side is cut.
        int k = 0;
        float best = len(t.p[0], t.p[1]);
        for (int i = 1; i < 3; ++i)
            if (float l = len(t.p[i], t.p[(i + 1) % 3]); l > best) best = l, k = i;
        const Vertex& p = t.p[k];
        const Vertex& q = t.p[(k + 1) % 3];
        const Vertex& r = t.p[(k + 2) % 3];
        Vertex m = Lerp(p, q, 0.5f);
        // Both halves keep the corner order of the parent triangle.
        stack[top++] = {{p, m, r}};
        stack[top++] = {{m, q, r}};
    }
}

bool SdlRenderDevice::TooBig(const Vertex& a, const Vertex& b, const Vertex& c) {
    // Measures the bounding box, not the side lengths; a span of exactly kMaxSpan still passes.
    float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
    float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
    return x1 - x0 > kMaxSpan || y1 - y0 > kMaxSpan;
}

void SdlRenderDevice::Present() {
    SDL_RenderPresent(renderer_);
}

bool SdlRenderDevice::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    // The cast comes first so that the whole product is computed in size_t and not in int.
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Logical scaling would also scale the read rectangle; read the whole output unscaled.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    int rc =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), width * 4);
    // Restored even when the read failed. SetLogicalSize skips sizes equal to the stored ones, so
    // it would not repair a scale left at 0, 0.
    SDL_RenderSetLogicalSize(renderer_, logicalW_, logicalH_);
    return rc == 0;
}

}  // namespace Engine
