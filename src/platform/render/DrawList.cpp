/*
 * Turns what a camera sees into indexed triangles and hands them to the render device. ScenePass
 * gathers the visible items, sorts them back to front and has each append its geometry; DrawList
 * opens a new batch when the texture or blend mode changes. Batches are ranges of one index array
 * over one vertex array, so quads must be appended in drawing order. Build does not empty the list
 * it is given; that is left to Clear.
 */
#include "platform/render/DrawList.h"

#include <algorithm>

#include "platform/fx/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiDrawContext.h"

namespace Engine {

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void DrawList::AddQuad(const Texture* texture, BlendMode blend, const float (&c)[4][2], float u0,
                       float v0, float u1, float v1, Color32 color) {
    // Only the last batch is compared: textures A, B, A give three batches, because joining the
    // two A runs would change what covers what.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend)
        batches_.push_back({texture, blend, static_cast<int>(indices_.size()), 0});
    // Indices count from the start of the whole vertex array, so a second quad uses 4, 5, 6 and 4,
    // 6, 7.
    int base = static_cast<int>(vertices_.size());
    // The bottom corners take v1 and the top ones v0, since v grows downwards in the texture
    // rectangle.
    vertices_.push_back({c[0][0], c[0][1], u0, v1, color});
    vertices_.push_back({c[1][0], c[1][1], u1, v1, color});
    vertices_.push_back({c[2][0], c[2][1], u1, v0, color});
    vertices_.push_back({c[3][0], c[3][1], u0, v0, color});
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
    batches_.back().indexCount += 6;
}

void DrawList::AddQuad(const Texture* texture, BlendMode blend, const float (&c)[4][2], float u0,
                       float v0, float u1, float v1, const Color32 (&colors)[4]) {
    AddQuad(texture, blend, c, u0, v0, u1, v1, colors[0]);
    // Taken after the call above, because appending may move the vertex storage. The first corner
    // already has its colour.
    Vertex* v = &vertices_[vertices_.size() - 4];
    for (int i = 1; i < 4; ++i)
        v[i].color = colors[i];
}

void DrawList::Submit(RenderDevice& device) const {
    for (const DrawBatch& b : batches_) {
        TextureId id = b.texture ? b.texture->DeviceId() : 0;
        // The full vertex array goes along with each batch, as the indices are not relative to the
        // batch.
        device.DrawTriangles(id, b.blend, vertices_.data(), static_cast<int>(vertices_.size()),
                             indices_.data() + b.firstIndex, b.indexCount);
    }
}

namespace {

bool Visible(const Camera& camera, const Component& c) {
    // A culling mask of 5 has bits 0 and 2 set, so layers 0 and 2 pass.
    return (camera.cullingMask & (1 << c.sceneObject()->layer())) &&
           camera.InDepthRange(c.transform()->position().z);
}

}  // namespace

void ScenePass::Collect(const Camera& camera) {
    items_.clear();
    for (SpriteRenderer* r : SpriteRenderer::Live()) {
        const Sprite* s = r->sprite().get();
        // Fully transparent sprites leave before the drawable check and so cause no warning. That
        // check in turn precedes visibility, so an undrawable sprite is reported even when this
        // camera would not show it.
        if (!s || r->color().a <= 0.0f) continue;
        if (!s->Drawable()) {
            r->WarnUndrawableOnce();
            continue;
        }
        if (!Visible(camera, *r)) continue;
        items_.push_back({r->transform()->position().z, Kind::Sprite, r->serial(), r});
    }
    // A line needs two points to have a segment.
    for (LineRenderer* l : LineRenderer::Live())
        if (l->points.size() >= 2 && Visible(camera, *l))
            items_.push_back({l->transform()->position().z, Kind::Line, l->serial(), l});
    for (ParticleSystem* p : ParticleSystem::Live())
        if (p->particleCount() > 0 && !Canvas::Of(p->sceneObject()) && Visible(camera, *p))
            items_.push_back({p->transform()->position().z, Kind::Particles, p->serial(), p});
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        // The order of the Kind enumerators decides ties in z, so reordering them changes what is
        // drawn on top. The serial settles the rest, as std::sort does not keep equal items in
        // place.
        if (a.z != b.z) return a.z > b.z;
        return a.kind != b.kind ? a.kind < b.kind : a.serial < b.serial;
    });
}

void ScenePass::Build(const Camera& camera, int width, int height, DrawList& out) {
    Collect(camera);
    // World to output pixels (origin top left), folded into one scale and offset per axis.
    UiDrawContext ctx = UiDrawContext::For(camera, width, height);
    for (const Item& item : items_) {
        // The kind is the only record of what the untyped pointer refers to, so each cast must
        // name the type that Collect stored under that kind.
        switch (item.kind) {
            case Kind::Sprite:
                AddSprite(*static_cast<const SpriteRenderer*>(item.what), ctx, out);
                break;
            case Kind::Line:
                static_cast<const LineRenderer*>(item.what)->Populate(ctx, out);
                break;
            case Kind::Particles:
                static_cast<const ParticleSystem*>(item.what)->Populate(ctx, 1.0f, out);
                break;
        }
    }
}

void ScenePass::AddSprite(const SpriteRenderer& r, const UiDrawContext& ctx, DrawList& out) const {
    const Sprite& s = *r.sprite();
    const Affine& m = r.transform()->LocalToWorld();
    Vec2 size = s.WorldSize();
    // The pivot is a fraction of the size and lands on the local origin: width 2 with pivot 0.5
    // spans -1 to 1.
    float x0 = -s.pivot.x * size.x, x1 = x0 + size.x;
    float y0 = -s.pivot.y * size.y, y1 = y0 + size.y;
    const Vec3 local[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    float corners[4][2];
    // Each corner is transformed on its own, so a rotated sprite keeps its shape instead of
    // becoming an upright box.
    for (int i = 0; i < 4; ++i)
        ctx.ToPixels(m.MultiplyPoint(local[i]), corners[i]);
    float tw = static_cast<float>(s.texture->width());
    float th = static_cast<float>(s.texture->height());
    // Scales the sprite's rectangle by the texture size: x 64 and width 32 in a texture 256 wide
    // give u from 0.25 to 0.375.
    out.AddQuad(s.texture.get(), r.blend(), corners, s.rect.x / tw, s.rect.y / th,
                (s.rect.x + s.rect.width) / tw, (s.rect.y + s.rect.height) / th,
                r.color().ToColor32());
}

}  // namespace Engine
