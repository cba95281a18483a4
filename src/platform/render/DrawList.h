#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace Engine {

class Camera;
class Texture;
class SpriteRenderer;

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
    void Submit(RenderDevice& device) const;

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }

  private:
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawBatch> batches_;
};

// Collects the sprites a camera sees into a draw list: on its layers, within its clip planes,
// farther (larger z) first, equal z in creation order; output in pixels of a width x height
// screen.
class ScenePass {
  public:
    void Build(const Camera& camera, int width, int height, DrawList& out);

  private:
    struct Item {
        float z;
        std::uint64_t serial;
        SpriteRenderer* renderer;
    };
    std::vector<Item> items_;
};

}  // namespace Engine
