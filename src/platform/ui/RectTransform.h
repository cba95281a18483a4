#pragma once

#include "platform/math/Vec2.h"
#include "platform/scene/Transform.h"

namespace Engine {

// A rectangle in its parent rectangle, for UI elements. Positions and sizes are canvas units.
// The anchors are fractions of the parent's rectangle (min = max: a point; apart: the element
// stretches with the parent); anchoredPosition places the pivot relative to the anchors;
// sizeDelta is the size beyond what the anchors span. The local position is kept in step:
// setting either one updates the other, and a parent that changes size keeps its children's
// anchored positions.
class RectTransform : public ComponentT<RectTransform, Transform> {
  public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);

    // The element's size, and its rectangle in its own local space (the pivot at the origin).
    Vec2 size() const;
    void SetSize(Vec2 size);  // sizeDelta chosen so the rectangle has this size
    struct Rect {
        float xMin, yMin, width, height;
        bool Contains(Vec2 p) const {
            return p.x >= xMin && p.x <= xMin + width && p.y >= yMin && p.y <= yMin + height;
        }
    };
    Rect rect() const;

    // A screen point (pixels, origin bottom-left) in this rectangle's local space, seen through
    // its canvas's camera; false (and local untouched) when there is no canvas.
    bool ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const;
    // This rectangle's corners in screen pixels (bottom-left, top-right), through the canvas
    // camera.
    bool ScreenCorners(Vec2& bottomLeft, Vec2& topRight) const;

    // The parent's rect transform, or null at the top of a UI tree.
    RectTransform* parentRect() const;

    // After the parent changed size: recompute the local position (and, for stretched
    // elements, the size) so the anchored position holds; passes on to the children.
    void ParentResized();

  protected:
    void LocalPositionChanged() override;
    void ParentChanged() override { ParentResized(); }

  private:
    Vec2 AnchorReference() const;
    void ChildrenResized();
    template <class F>
    void ChangeGeometry(F&& change);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 anchoredPosition_;  // kept in step with the local position
    bool applying_ = false;  // writing the local position from the anchored one
};

}  // namespace Engine
