#pragma once

#include <functional>
#include <vector>

#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/EventHandlers.h"

namespace Engine {

class RectTransform;

// Lets a finger drag a content rectangle inside a viewport (the object this sits on), with a
// rubber band at the ends, a spring back after release and a glide that slows down. The content
// is a direct child of the viewport; its anchored position is the scroll position. An axis only
// scrolls when it is enabled and the content is larger than the viewport along it: otherwise the
// content stays where it was put.
class ScrollArea : public ComponentT<ScrollArea>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = false;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // time constant of the spring back, seconds
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the velocity kept per second
    Vec2 velocity;                    // canvas units per second
    // Called with the normalised position whenever the content moved during the frame.
    std::vector<std::function<void(Vec2)>> onValueChanged;

    // 0 with the content's left (bottom) edge on the viewport's, 1 with its right (top) edge on
    // the viewport's; beyond that while overscrolled. 0 when there is nothing to scroll, and
    // setting it then does nothing.
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }
    Vec2 normalizedPosition() const { return {NormalizedPosition(0), NormalizedPosition(1)}; }

    void StopMovement() { velocity = {}; }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

    void RemapReferences(const CloneMap& map) override;

  protected:
    void LateTick() override;
    void OnDisabled() override;

  private:
    // An axis-aligned box in the viewport's local space.
    struct Bounds {
        Vec2 min, max;
        bool operator==(const Bounds&) const = default;
    };

    RectTransform* viewRect() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    bool Scrolls(int axis) const;
    // How far the content, moved by delta, would have to move back to sit within the viewport.
    Vec2 CalculateOffset(Vec2 delta) const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value);
    void SetContentPosition(Vec2 position);
    void Settle(float dt);
    void ReportChange();

    bool dragging_ = false;
    int dragPointerId_ = 0;
    Vec2 pointerStartLocal_;
    Vec2 contentStartPosition_;
    Vec2 prevPosition_;
    Bounds prevContentBounds_;
    bool haveBounds_ = false;
};

}  // namespace Engine
