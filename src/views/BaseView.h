#pragma once

#include "core/EventObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Game::Main::View {

// Common base of every screen. A view is a plain object, not a component: the engine reaches
// its per-frame work through the ViewLogic on its root. Loading, opening and closing join this
// class together with the archive loaders.
class BaseView : public Game::Core::EventObject {
  public:
    // The view's root, null before its first load and after it is destroyed.
    Engine::Ref<Engine::SceneObject> rootObject;
    Engine::Ref<Engine::Transform> transform;
    // When set and the view is open, the UI manager stops drawing the scene behind it.
    bool isHideScene = false;

    BaseView() = default;

    bool IsOpen() const { return rootObject && rootObject->activeSelf(); }

    // Per-frame work of the open view; the base answers the system back key on Android.
    virtual void Tick();
    // The system back key.
    virtual void OnEscapeKeyDown() {}
};

}  // namespace Game::Main::View
