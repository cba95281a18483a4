#pragma once

#include "core/EventObject.h"

namespace Game::Main::View {

// Common base of every screen. A view is a plain object, not a component: the engine reaches
// its per-frame work through the ViewLogic on its root. Loading, opening and closing join this
// class together with the archive loaders.
class BaseView : public Game::Core::EventObject {
  public:
    BaseView() = default;
    // Per-frame work of the open view.
    virtual void Tick() {}
    // The system back key.
    virtual void OnEscapeKeyDown() {}
};

}  // namespace Game::Main::View
