#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace Engine {

class Camera;
class Texture;
class SpriteRenderer;
class ParticleSystem;
class LineRenderer;
struct UiDrawContext;

// A run of triangles drawn with one texture and blend mode.
struct DrawBatch {
    const Texture* texture;
    BlendMode blend;
    int firstIndex;
    int indexCount;
};

// The triangles of one pass, in drawing order, grouped into batches. Built anew each rendered
// frame into the same vectors, so steady state allocates nothing.
class DrawList {
  public:
    void Clear();
    // Adds a quad given its four corners in output pixels (bottom-left, bottom-right, top-right,
    // top-left) and the matching texture rectangle in [0, 1] (u0, v0 top-left to u1, v1).
    void AddQuad(const Texture* texture, BlendMode blend, const float (&corners)[4][2], float u0,
                 float v0, float u1, float v1, Color32 color);
    // The same with a colour per corner, in the corners' order.
    void AddQuad(const Texture* texture, BlendMode blend, const float (&corners)[4][2], float u0,
                 float v0, float u1, float v1, const Color32 (&colors)[4]);
    void Submit(RenderDevice& device) const;

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }

  private:
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawBatch> batches_;
};

// Collects the sprites, line renderers and particle systems (those not under a canvas, which the
// UI pass draws) a camera sees into a draw list: on its layers, within its clip planes, farther
// (larger z) first; at equal z sprites, then lines, then particles, each in creation order;
// output in pixels of a width x height screen.
class ScenePass {
  public:
    void Build(const Camera& camera, int width, int height, DrawList& out);

  private:
    enum class Kind : std::uint8_t { Sprite, Line, Particles };
    struct Item {
        float z;
        Kind kind;
        std::uint64_t serial;
        const void* what;
    };
    void Collect(const Camera& camera);
    void AddSprite(const SpriteRenderer& r, const UiDrawContext& ctx, DrawList& out) const;
    std::vector<Item> items_;
};

}  // namespace Engine
