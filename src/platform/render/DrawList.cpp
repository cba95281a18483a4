#include "platform/render/DrawList.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void DrawList::AddQuad(const Texture* texture, BlendMode blend, const float (&c)[4][2], float u0,
                       float v0, float u1, float v1, Color32 color) {
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend)
        batches_.push_back({texture, blend, static_cast<int>(indices_.size()), 0});
    int base = static_cast<int>(vertices_.size());
    vertices_.push_back({c[0][0], c[0][1], u0, v1, color});
    vertices_.push_back({c[1][0], c[1][1], u1, v1, color});
    vertices_.push_back({c[2][0], c[2][1], u1, v0, color});
    vertices_.push_back({c[3][0], c[3][1], u0, v0, color});
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
    batches_.back().indexCount += 6;
}

void DrawList::Submit(RenderDevice& device) const {
    for (const DrawBatch& b : batches_) {
        TextureId id = b.texture ? b.texture->DeviceId() : 0;
        device.DrawTriangles(id, b.blend, vertices_.data(), static_cast<int>(vertices_.size()),
                             indices_.data() + b.firstIndex, b.indexCount);
    }
}

void ScenePass::Build(const Camera& camera, int width, int height, DrawList& out) {
    items_.clear();
    for (SpriteRenderer* r : SpriteRenderer::Live()) {
        const Sprite* s = r->sprite().get();
        if (!s || r->color().a <= 0.0f) continue;
        if (!s->Drawable()) {
            r->WarnUndrawableOnce();
            continue;
        }
        if (!(camera.cullingMask & (1 << r->sceneObject()->layer()))) continue;
        float z = r->transform()->position().z;
        if (!camera.InDepthRange(z)) continue;
        items_.push_back({z, r->serial(), r});
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.z != b.z ? a.z > b.z : a.serial < b.serial;
    });

    // World to output pixels (origin top left), folded into one scale and offset per axis.
    Vec3 cam = camera.transform()->position();
    float sx = static_cast<float>(width) / (2.0f * camera.halfWidth());
    float sy = static_cast<float>(height) / (2.0f * camera.orthographicSize);
    float ox = width * 0.5f - cam.x * sx;
    float oy = height * 0.5f + cam.y * sy;

    for (const Item& item : items_) {
        const SpriteRenderer& r = *item.renderer;
        const Sprite& s = *r.sprite();
        const Affine& m = r.transform()->LocalToWorld();
        Vec2 size = s.WorldSize();
        float x0 = -s.pivot.x * size.x, x1 = x0 + size.x;
        float y0 = -s.pivot.y * size.y, y1 = y0 + size.y;
        const Vec3 local[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
        float corners[4][2];
        for (int i = 0; i < 4; ++i) {
            Vec3 w = m.MultiplyPoint(local[i]);
            corners[i][0] = ox + w.x * sx;
            corners[i][1] = oy - w.y * sy;
        }
        float tw = static_cast<float>(s.texture->width());
        float th = static_cast<float>(s.texture->height());
        out.AddQuad(s.texture.get(), r.blend(), corners, s.rect.x / tw, s.rect.y / th,
                    (s.rect.x + s.rect.width) / tw, (s.rect.y + s.rect.height) / th,
                    r.color().ToColor32());
    }
}

}  // namespace Engine
