#include "platform/ui/ScrollArea.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"
#include "platform/scene/CloneMap.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
namespace {

float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far a content pulled overStretch past its bound actually goes: less and less the further
// it is pulled, never as far as a whole viewport.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    float damped = 1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f);
    return damped * viewSize * (overStretch < 0.0f ? -1.0f : 1.0f);
}

// A critically damped step from current towards target with time constant smoothTime; speed is
// carried from frame to frame and never makes the value pass the target.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float next = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (next > target)) {
        speed = 0.0f;
        return target;
    }
    return next;
}

// Close enough to the bound to sit on it, so the spring ends instead of creeping for ever.
constexpr float kSnapDistance = 0.01f;
// Below this speed (units per second) a glide or a spring has ended.
constexpr float kRestSpeed = 1.0f;

}  // namespace

RectTransform* ScrollArea::viewRect() const {
    return dynamic_cast<RectTransform*>(transform());
}

ScrollArea::Bounds ScrollArea::ViewBounds() const {
    RectTransform* view = viewRect();
    if (!view) return {};
    RectTransform::Rect r = view->rect();
    return {{r.xMin, r.yMin}, {r.xMin + r.width, r.yMin + r.height}};
}

ScrollArea::Bounds ScrollArea::ContentBounds() const {
    RectTransform* view = viewRect();
    RectTransform* c = content.Get();
    if (!view || !c) return {};
    RectTransform::Rect r = c->rect();
    const Vec3 corners[4] = {{r.xMin, r.yMin, 0},
                             {r.xMin + r.width, r.yMin, 0},
                             {r.xMin, r.yMin + r.height, 0},
                             {r.xMin + r.width, r.yMin + r.height, 0}};
    Affine toView = view->WorldToLocal() * c->LocalToWorld();
    Bounds b;
    for (int i = 0; i < 4; ++i) {
        Vec3 p = toView.MultiplyPoint(corners[i]);
        Vec2 q{p.x, p.y};
        b.min = i == 0 ? q : Vec2{std::min(b.min.x, q.x), std::min(b.min.y, q.y)};
        b.max = i == 0 ? q : Vec2{std::max(b.max.x, q.x), std::max(b.max.y, q.y)};
    }
    return b;
}

bool ScrollArea::Scrolls(int axis) const {
    if (!content || !(axis == 0 ? horizontal : vertical)) return false;
    Bounds v = ViewBounds(), c = ContentBounds();
    return At(c.max, axis) - At(c.min, axis) > At(v.max, axis) - At(v.min, axis);
}

Vec2 ScrollArea::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds v = ViewBounds(), c = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (!Scrolls(axis)) continue;
        float lo = At(c.min, axis) + At(delta, axis);
        float hi = At(c.max, axis) + At(delta, axis);
        if (lo > At(v.min, axis))
            At(offset, axis) = At(v.min, axis) - lo;
        else if (hi < At(v.max, axis))
            At(offset, axis) = At(v.max, axis) - hi;
    }
    return offset;
}

float ScrollArea::NormalizedPosition(int axis) const {
    if (!Scrolls(axis)) return 0.0f;
    Bounds v = ViewBounds(), c = ContentBounds();
    float hidden = (At(c.max, axis) - At(c.min, axis)) - (At(v.max, axis) - At(v.min, axis));
    return (At(v.min, axis) - At(c.min, axis)) / hidden;
}

void ScrollArea::SetNormalizedPosition(int axis, float value) {
    if (!Scrolls(axis)) return;
    if (movementType == MovementType::Clamped) value = std::clamp(value, 0.0f, 1.0f);
    Bounds v = ViewBounds(), c = ContentBounds();
    float hidden = (At(c.max, axis) - At(c.min, axis)) - (At(v.max, axis) - At(v.min, axis));
    float wantedMin = At(v.min, axis) - value * hidden;
    Vec2 position = content->anchoredPosition();
    At(position, axis) += wantedMin - At(c.min, axis);
    SetContentPosition(position);
}

void ScrollArea::SetContentPosition(Vec2 position) {
    RectTransform* c = content.Get();
    // Every write re-derives the content's world transforms, so only real moves are written.
    if (c && !(c->anchoredPosition() == position)) c->SetAnchoredPosition(position);
}

void ScrollArea::OnInitializePotentialDrag(PointerEventData&) {
    StopMovement();
}

void ScrollArea::OnBeginDrag(PointerEventData& data) {
    RectTransform* view = viewRect();
    if (!IsActiveAndEnabled() || !view || !content) return;
    Vec2 local;
    if (!view->ScreenPointToLocal(data.position, local)) return;
    // A second finger takes the drag over from where it is, rather than the content jumping.
    dragging_ = true;
    dragPointerId_ = data.pointerId;
    pointerStartLocal_ = local;
    contentStartPosition_ = content->anchoredPosition();
    // The content may have been moved since the last frame; that jump is no finger's speed.
    prevPosition_ = contentStartPosition_;
}

void ScrollArea::OnDrag(PointerEventData& data) {
    RectTransform* view = viewRect();
    if (!dragging_ || data.pointerId != dragPointerId_ || !view || !content) return;
    Vec2 local;
    if (!view->ScreenPointToLocal(data.position, local)) return;
    Vec2 pointerDelta = local - pointerStartLocal_;
    Vec2 position = content->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis)
        if (Scrolls(axis))
            At(position, axis) = At(contentStartPosition_, axis) + At(pointerDelta, axis);

    Vec2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Bounds v = ViewBounds();
        for (int axis = 0; axis < 2; ++axis)
            if (At(offset, axis) != 0.0f)
                At(position, axis) -=
                    RubberDelta(At(offset, axis), At(v.max, axis) - At(v.min, axis));
    }
    SetContentPosition(position);
}

void ScrollArea::OnEndDrag(PointerEventData& data) {
    if (data.pointerId == dragPointerId_) dragging_ = false;
}

void ScrollArea::OnDisabled() {
    dragging_ = false;
    StopMovement();
}

void ScrollArea::RemapReferences(const CloneMap& map) {
    content = map.Remap(content);
}

void ScrollArea::LateTick() {
    if (!content) return;
    float dt = Time::frameTime();
    if (!dragging_) Settle(dt);
    Vec2 position = content->anchoredPosition();
    if (dragging_ && inertia && dt > 0.0f) {
        Vec2 frameVelocity = (position - prevPosition_) / dt;
        velocity = Vec2::Lerp(velocity, frameVelocity, std::min(1.0f, dt * 10.0f));
    }
    prevPosition_ = position;
    ReportChange();
}

// After release: spring back from beyond the bounds, or glide on and slow down.
void ScrollArea::Settle(float dt) {
    Vec2 offset = CalculateOffset({});
    if (offset == Vec2{} && velocity == Vec2{}) return;
    if (dt <= 0.0f) return;
    Vec2 position = content->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        float& pos = At(position, axis);
        float& speed = At(velocity, axis);
        float off = At(offset, axis);
        if (movementType == MovementType::Elastic && off != 0.0f) {
            float target = pos + off;
            pos = SmoothDamp(pos, target, speed, elasticity, dt);
            if (std::abs(target - pos) < kSnapDistance && std::abs(speed) < kRestSpeed) {
                pos = target;
                speed = 0.0f;
            }
        } else if (inertia) {
            speed *= std::pow(decelerationRate, dt);
            if (std::abs(speed) < kRestSpeed) speed = 0.0f;
            pos += speed * dt;
        } else {
            speed = 0.0f;
        }
    }
    if (movementType == MovementType::Clamped) {
        Vec2 back = CalculateOffset(position - content->anchoredPosition());
        position += back;
        // Held against a bound, the glide along that axis is over.
        if (back.x != 0.0f) velocity.x = 0.0f;
        if (back.y != 0.0f) velocity.y = 0.0f;
    }
    SetContentPosition(position);
}

void ScrollArea::ReportChange() {
    Bounds bounds = ContentBounds();
    bool moved = haveBounds_ && !(bounds == prevContentBounds_);
    prevContentBounds_ = bounds;
    haveBounds_ = true;
    if (!moved) return;
    Vec2 normalized = normalizedPosition();
    for (const auto& listener : onValueChanged)
        if (listener) listener(normalized);
}

}  // namespace Engine
