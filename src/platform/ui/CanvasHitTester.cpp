/*
 * Walks the canvas's tree in drawing order, drops graphics that fail the flag, mask or rectangle
 * tests, and appends the rest to out. Without a canvas and its camera it adds nothing. Layout is
 * updated first, so the rectangles tested are current.
 */
#include "platform/ui/CanvasHitTester.h"

#include <algorithm>

#include "platform/device/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasWalk.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

void CanvasHitTester::Raycast(Vec2 screenPoint, std::vector<UIHit>& out) const {
    Canvas* canvas = sceneObject()->GetComponent<Canvas>();
    if (!canvas || !canvas->worldCamera) return;
    canvas->UpdateLayout();
    std::size_t first = out.size();
    int index = 0;
    // Masks are tested in output pixels; the screen's y runs the other way.
    int w = Screen::width(), h = Screen::height();
    UiDrawContext ctx = UiDrawContext::For(*canvas->worldCamera, w, h);
    // With h at 1080, a point at y 100 gives py 980; the rectangle test below takes the unflipped
    // point.
    float px = screenPoint.x, py = static_cast<float>(h) - screenPoint.y;
    WalkCanvas<true>(sceneObject(), 1.0f, true, ctx,
                     [&](const Graphic& g, float, bool hittable, const UiDrawContext& at) {
                         // Counted before any test, so rejected graphics still use up a depth.
                         int depth = index++;
                         if (!hittable || !g.raycastTarget) return;
                         if (at.clipped && !at.clip.Contains(px, py)) return;
                         const RectTransform* rt = g.rectTransform();
                         if (!rt) return;
                         RectTransform::Rect r = rt->rect();
                         if (r.width <= 0 || r.height <= 0) return;
                         Vec2 local;
                         if (!rt->ScreenPointToLocal(screenPoint, local) || !r.Contains(local))
                             return;
                         out.push_back({g.sceneObject(), const_cast<Graphic*>(&g), depth});
                     });
    // Reverses only this call's hits; those already in out stay put.
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

}  // namespace Engine
