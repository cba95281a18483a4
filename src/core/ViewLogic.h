#pragma once

#include "platform/scene/Component.h"

namespace Game::Main::View {
class BaseView;
}

// Gives a view its per-frame tick: added by the view to its root, so the view ticks exactly
// while its root is active and stops when the root is destroyed.
class ViewLogic : public Engine::ComponentT<ViewLogic> {
  public:
    Game::Main::View::BaseView* baseView = nullptr;

    void SetView(Game::Main::View::BaseView* view) { baseView = view; }

  protected:
    void Tick() override;
};
