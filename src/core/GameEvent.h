#pragma once

namespace Game::Main::Event {

// App-wide event names. Each is fired on the object that announces it, never on the global bus.
class GameEvent {
  public:
    GameEvent() = delete;

    // Config parsing progress: finished, files parsed, files in the archive.
    static constexpr const char* PARSE_CONFIG = "game.parse_config";
    // Every camera move, with the scroll fraction. The value's "change" is the shipped spelling.
    static constexpr const char* CAMERA_POS_CHANGED = "game.camera_pos_change";
    // The loading curtain has become fully opaque; no payload.
    static constexpr const char* LOADING_VIEW_APPEAR = "game.loading_view_appear";
};

}  // namespace Game::Main::Event
