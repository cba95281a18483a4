#include "platform/ui/UIImage.h"

#include "platform/ui/RectTransform.h"

namespace Engine {

void UIImage::Populate(const UiDrawContext& ctx, float alpha, DrawList& out) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    RectTransform::Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return;
    Color c = color;
    c.a *= alpha;
    if (c.a <= 0.0f) return;
    const Affine& m = rt->LocalToWorld();
    const Vec3 local[4] = {{r.xMin, r.yMin, 0},
                           {r.xMin + r.width, r.yMin, 0},
                           {r.xMin + r.width, r.yMin + r.height, 0},
                           {r.xMin, r.yMin + r.height, 0}};
    float corners[4][2];
    for (int i = 0; i < 4; ++i)
        ctx.ToPixels(m.MultiplyPoint(local[i]), corners[i]);
    const Sprite* s = sprite.get();
    if (!s || !s->Drawable()) {
        out.AddQuad(nullptr, BlendMode::Alpha, corners, 0, 0, 1, 1, c.ToColor32());
        return;
    }
    float tw = static_cast<float>(s->texture->width()),
          th = static_cast<float>(s->texture->height());
    out.AddQuad(s->texture.get(), BlendMode::Alpha, corners, s->rect.x / tw, s->rect.y / th,
                (s->rect.x + s->rect.width) / tw, (s->rect.y + s->rect.height) / th, c.ToColor32());
}

}  // namespace Engine
