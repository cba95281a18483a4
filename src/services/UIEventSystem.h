#pragma once

#include <functional>

#include "platform/ui/EventTrigger.h"

namespace Engine {
class SceneObject;
}

namespace Game::Manager {

// Lets a view hang pointer handlers on any UI element of its layout.
class UIEventSystem : public Engine::ComponentT<UIEventSystem, Engine::EventTrigger> {
  public:
    using Callback = std::function<void(Engine::PointerEventData&)>;

    // The component on the object, added first if there is none.
    static UIEventSystem* Get(Engine::SceneObject* object);
    // Drops every handler of the object's component, if it has one.
    static void ClearEvents(Engine::SceneObject* object);

    // Appends an entry: two listeners of one kind are two entries, and both run.
    void AddEventListener(Engine::EventTriggerType kind, Callback callback);
};

}  // namespace Game::Manager
