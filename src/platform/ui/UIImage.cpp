/*
 * Turns a UI rectangle into one quad in output pixels, textured or plain. Populate takes the
 * corners from local space through the world transform and ctx.ToPixels, reads the sprite's part
 * of its texture as fractions, and under a mask lets ClipQuad trim both before the quad is
 * appended. An element with no area, no opacity or nothing left inside the clip adds nothing to
 * the list.
 */
#include "platform/ui/UIImage.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace Engine {
namespace {

// Cuts an upright quad (corners bottom-left, bottom-right, top-right, top-left in pixels, y
// down) to the clip, moving its texture coordinates with its edges. A turned or mirrored quad is
// left whole: masks hold upright scroll contents. False when nothing is left.
bool ClipQuad(const PixelClip& clip, float (&c)[4][2], float& u0, float& v0, float& u1, float& v1) {
    bool upright = c[0][1] == c[1][1] && c[0][0] == c[3][0];
    float left = c[0][0], right = c[1][0], top = c[3][1], bottom = c[0][1];
    if (!upright || left > right || top > bottom) return true;
    float nl = std::max(left, clip.x0), nr = std::min(right, clip.x1);
    float nt = std::max(top, clip.y0), nb = std::min(bottom, clip.y1);
    // A quad of zero width or height ends here too, so the divisions by w and h below have a
    // non-zero divisor.
    if (nl >= nr || nt >= nb) return false;
    float w = right - left, h = bottom - top, du = u1 - u0, dv = v1 - v0;
    // A quad from x 100 to 200 with u from 0 to 1, clipped at 150, now starts at u = 0 + 1 * 50 /
    // 100 = 0.5.
    float nu0 = u0 + du * (nl - left) / w, nu1 = u0 + du * (nr - left) / w;
    float nv0 = v0 + dv * (nt - top) / h, nv1 = v0 + dv * (nb - top) / h;
    u0 = nu0;
    u1 = nu1;
    v0 = nv0;
    v1 = nv1;
    c[0][0] = c[3][0] = nl;
    c[1][0] = c[2][0] = nr;
    c[2][1] = c[3][1] = nt;
    c[0][1] = c[1][1] = nb;
    return true;
}

}  // namespace

void UIImage::Populate(const UiDrawContext& ctx, float alpha, DrawList& out) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    RectTransform::Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return;
    Color c = color;
    c.a *= alpha;
    if (c.a <= 0.0f) return;
    const Affine& m = rt->LocalToWorld();
    // ClipQuad relies on this corner order. ToPixels turns y over, so the last two corners form
    // the top edge, which goes with v0.
    const Vec3 local[4] = {{r.xMin, r.yMin, 0},
                           {r.xMin + r.width, r.yMin, 0},
                           {r.xMin + r.width, r.yMin + r.height, 0},
                           {r.xMin, r.yMin + r.height, 0}};
    float corners[4][2];
    for (int i = 0; i < 4; ++i)
        ctx.ToPixels(m.MultiplyPoint(local[i]), corners[i]);
    const Sprite* s = sprite.get();
    const Texture* tex = s && s->Drawable() ? s->texture.get() : nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (tex) {
        float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        u0 = s->rect.x / tw;
        v0 = s->rect.y / th;
        u1 = (s->rect.x + s->rect.width) / tw;
        v1 = (s->rect.y + s->rect.height) / th;
    }
    if (ctx.clipped && !ClipQuad(ctx.clip, corners, u0, v0, u1, v1)) return;
    out.AddQuad(tex, BlendMode::Alpha, corners, u0, v0, u1, v1, c.ToColor32());
}

}  // namespace Engine
