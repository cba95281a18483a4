#pragma once

namespace Game::Main::Event {

// Loading results, fired by the archive manager, the loaders and the config manager.
class LoadEvent {
  public:
    LoadEvent() = delete;

    static constexpr const char* LOAD_COMPLETE = "load.load_complete";
    static constexpr const char* LOAD_ERROR = "load.load_error";
};

}  // namespace Game::Main::Event
