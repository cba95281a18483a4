#pragma once

#include <functional>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/ui/EventHandlers.h"

namespace BasicScript::Component {

// Something to feed: when let go, tells whether it was dropped on an "EatArea" collider.
class FoodObject : public Engine::ComponentT<FoodObject>, public Engine::IPointerUpHandler {
  public:
    using Callback = std::function<void(Engine::SceneObject*)>;
    static constexpr std::string_view kEatArea = "EatArea";
    static constexpr float kRayLength = 10.0f;

    Callback eatComplete;        // dropped over an eat area
    Callback pointerUpComplete;  // dropped anywhere else

    void OnPointerUp(Engine::PointerEventData& data) override;

  private:
    bool OverEatArea() const;
};

}  // namespace BasicScript::Component
