#include "platform/ui/Button.h"

#include "platform/scene/Ref.h"

namespace Engine {

Button::Button(const Button& other)
    : ComponentT(other), interactable(other.interactable), onClick(other.onClick) {}

void Button::OnPointerDown(PointerEventData&) {
    pressed_ = true;
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
}

// A callback may destroy the button or change onClick, so the list is copied and the run stops
// once the button is gone.
void Button::OnPointerClick(PointerEventData&) {
    if (!interactable) return;
    std::vector<std::function<void()>> calls = onClick;
    Ref<Component> self(this);
    for (std::size_t i = 0; i < calls.size() && self; ++i)
        if (calls[i]) calls[i]();
}

}  // namespace Engine
