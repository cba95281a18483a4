#pragma once

#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/EventHandlers.h"

namespace Engine {
class RectTransform;
}

namespace BasicScript::Component {

// Drags a UI element with the finger, lifting it a little while it is held so the finger does
// not hide it. Let go, it stays where it is, lift included.
class DragObject : public Engine::ComponentT<DragObject>,
                   public Engine::IPointerDownHandler,
                   public Engine::IDragHandler,
                   public Engine::IPointerUpHandler {
  public:
    static constexpr float kLift = 110.0f;         // canvas units, before the parent's scale
    static constexpr float kLiftPerSecond = 5.0f;  // lifts per second: a lift takes 0.2 s

    Engine::Ref<Engine::RectTransform> targetObject;  // the thing dragged; this object if unset
    Engine::Vec3 offset;                              // the lift so far
    bool isPointerDown = false;

    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;

    float offsetY() const { return offsetY_; }
    Engine::Vec3 offsetToOriginal() const { return offsetToOriginal_; }

    void RemapReferences(const Engine::CloneMap& map) override;

  protected:
    void OnFirstEnable() override;
    void FixedTick() override;

  private:
    bool ToParentLocal(Engine::Vec2 screen, Engine::Vec2& local) const;
    void PlaceTarget();

    Engine::Vec2 localPointerAtPress_;
    Engine::Vec3 targetAtPress_;
    Engine::Ref<Engine::RectTransform> parentRectTransform_;
    Engine::Ref<Engine::RectTransform> targetRectTransform_;
    Engine::Vec2 localPointerPosition_;
    Engine::Vec3 offsetToOriginal_;
    float offsetY_ = 0.0f;
    float speedY_ = 0.0f;
};

}  // namespace BasicScript::Component
