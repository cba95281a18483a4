#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/EventHandlers.h"

namespace Engine {

// A pressable element: runs onClick when tapped (down and up on it without a drag).
class Button : public ComponentT<Button>,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler {
  public:
    Button() = default;
    // Settings and callbacks only; a copy is never born pressed.
    Button(const Button& other);

    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    // Down and not yet up.
    bool pressed() const { return pressed_; }

    void OnPointerClick(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

  protected:
    // A disabled button hears no up, so it lets go here.
    void OnDisabled() override { pressed_ = false; }

  private:
    bool pressed_ = false;
};

}  // namespace Engine
