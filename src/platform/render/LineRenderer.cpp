/*
 * Turns a list of points into a ribbon of quads, one per segment, blending width and colour from
 * the start values to the end values. Enabling an instance enters it in a shared list and
 * disabling takes it out, so Live() gives the enabled renderers, while Populate does the geometry
 * for one of them.
 */
#include "platform/render/LineRenderer.h"

#include <cmath>

#include "platform/render/DrawList.h"
#include "platform/scene/LiveList.h"
#include "platform/ui/UiDrawContext.h"

namespace Engine {
namespace {

LiveList<LineRenderer>& LiveLineRenderers() {
    static LiveList<LineRenderer> list;
    return list;
}

std::uint64_t NextSerial() {
    static std::uint64_t next = 0;
    return ++next;
}

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

LineRenderer::LineRenderer() : serial_(NextSerial()) {}

// Members are copied by hand so that the copy gets its own serial and does not take over the
// source's liveIndex_. A new field has to be added here or copies will lose it.
LineRenderer::LineRenderer(const LineRenderer& other)
    : ComponentT<LineRenderer>(other),
      points(other.points),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      startColor(other.startColor),
      endColor(other.endColor),
      blend(other.blend),
      serial_(NextSerial()) {}

const std::vector<LineRenderer*>& LineRenderer::Live() {
    return LiveLineRenderers().items();
}

// Width and colour follow the fraction of the points passed, not of the length: cheap, and
// lines here are drawn with evenly spaced points.
void LineRenderer::Populate(const UiDrawContext& ctx, DrawList& out) const {
    int n = static_cast<int>(points.size());
    // One point makes no segment, and this also keeps the divisor n - 1 below from being zero.
    if (n < 2) return;
    for (int i = 0; i + 1 < n; ++i) {
        Vec3 a = points[i], b = points[i + 1];
        float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        // Points that coincide in x and y give no direction, and the normal would divide by zero.
        if (len <= 0.0f) continue;
        // With 5 points, segment 1 runs from 0.25 to 0.5 and segment 2 starts at 0.5, so width and
        // colour agree where they meet.
        float ta = static_cast<float>(i) / (n - 1), tb = static_cast<float>(i + 1) / (n - 1);
        float wa = (startWidth + (endWidth - startWidth) * ta) * 0.5f;
        float wb = (startWidth + (endWidth - startWidth) * tb) * 0.5f;
        // The unit normal, scaled by half the width, pushes each end out to both sides. From (0,0)
        // to (10,0) at width 2 it is (0,1), giving corners (0,-1), (10,-1), (10,1), (0,1). The
        // colours passed to AddQuad follow this same order.
        float nx = -dy / len, ny = dx / len;
        float c[4][2];
        ctx.ToPixels({a.x - nx * wa, a.y - ny * wa, 0}, c[0]);
        ctx.ToPixels({b.x - nx * wb, b.y - ny * wb, 0}, c[1]);
        ctx.ToPixels({b.x + nx * wb, b.y + ny * wb, 0}, c[2]);
        ctx.ToPixels({a.x + nx * wa, a.y + ny * wa, 0}, c[3]);
        Color32 ca = Lerp(startColor, endColor, ta).ToColor32();
        Color32 cb = Lerp(startColor, endColor, tb).ToColor32();
        // A segment with just one transparent end is still drawn, as it fades out.
        if (ca.a == 0 && cb.a == 0) continue;
        out.AddQuad(nullptr, blend, c, 0, 0, 1, 1, {ca, cb, cb, ca});
    }
}

void LineRenderer::OnEnabled() {
    LiveLineRenderers().Add(this, [](LineRenderer* r) -> std::size_t& { return r->liveIndex_; });
}

void LineRenderer::OnDisabled() {
    LiveLineRenderers().Remove(this, [](LineRenderer* r) -> std::size_t& { return r->liveIndex_; });
}

}  // namespace Engine
