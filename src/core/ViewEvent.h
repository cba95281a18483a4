#pragma once

namespace Game::Main::Event {

// View lifecycle events.
class ViewEvent {
  public:
    ViewEvent() = delete;

    // Fired by a view each time it opens.
    static constexpr const char* VIEW_OPEN = "view.open";
};

}  // namespace Game::Main::Event
