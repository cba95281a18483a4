#include "components/DragObject.h"

#include <algorithm>

#include "platform/loop/Time.h"
#include "platform/scene/CloneMap.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace BasicScript::Component {

void DragObject::RemapReferences(const Engine::CloneMap& map) {
    targetObject = map.Remap(targetObject);
    parentRectTransform_ = map.Remap(parentRectTransform_);
    targetRectTransform_ = map.Remap(targetRectTransform_);
}

// Done when first enabled rather than at creation: a layout sets the target after adding us.
void DragObject::OnFirstEnable() {
    if (!targetObject) targetObject = dynamic_cast<Engine::RectTransform*>(transform());
    targetRectTransform_ = targetObject;
    parentRectTransform_ = targetObject ? targetObject->parentRect() : nullptr;
    Engine::Transform* parent = transform()->parent();
    float scaleY = parent ? parent->localScale().y : 1.0f;
    // A flattened parent would make the lift endless; then there is no lift.
    offsetY_ = scaleY != 0.0f ? kLift / scaleY : 0.0f;
    speedY_ = kLiftPerSecond * offsetY_;
}

bool DragObject::ToParentLocal(Engine::Vec2 screen, Engine::Vec2& local) const {
    return parentRectTransform_ && parentRectTransform_->ScreenPointToLocal(screen, local);
}

void DragObject::OnPointerDown(Engine::PointerEventData& data) {
    if (!targetRectTransform_) return;
    // A press that cannot be placed in the parent would leave the last drag's offset behind
    // and make the target jump: such a press does not start a drag.
    if (!ToParentLocal(data.position, localPointerAtPress_)) return;
    targetAtPress_ = targetRectTransform_->localPosition();
    localPointerPosition_ = localPointerAtPress_;
    isPointerDown = true;
    offset = {0.0f, 0.0f, 0.0f};
    offsetToOriginal_ = {0.0f, 0.0f, 0.0f};
    PlaceTarget();
}

void DragObject::OnDrag(Engine::PointerEventData& data) {
    if (!isPointerDown || !ToParentLocal(data.position, localPointerPosition_)) return;
    Engine::Vec2 moved = localPointerPosition_ - localPointerAtPress_;
    offsetToOriginal_ = {moved.x, moved.y, 0.0f};
}

void DragObject::OnPointerUp(Engine::PointerEventData&) {
    isPointerDown = false;
}

void DragObject::FixedTick() {
    if (!isPointerDown) return;
    if (offset.y < offsetY_)
        offset.y = std::min(offsetY_, offset.y + speedY_ * Engine::Time::fixedStep());
    PlaceTarget();
}

void DragObject::PlaceTarget() {
    if (!targetRectTransform_) return;
    targetRectTransform_->SetLocalPosition(targetAtPress_ + offsetToOriginal_ + offset);
}

}  // namespace BasicScript::Component
