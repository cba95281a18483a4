#pragma once

namespace Game::Main::Event {

// View lifecycle events.
class ViewEvent {
  public:
    ViewEvent() = delete;

    // Fired by a view each time it opens.
    static constexpr const char* VIEW_OPEN = "view.open";
    // Fired by a view whose layout could not be loaded; it stays closed.
    static constexpr const char* VIEW_LOAD_ERROR = "view.load_error";
};

}  // namespace Game::Main::Event
