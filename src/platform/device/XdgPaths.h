#pragma once

#include <string>

namespace Engine {

// Where the app keeps per-user files, after the XDG base directory rules.
class XdgPaths {
  public:
    // $XDG_STATE_HOME/plinky, else $HOME/.local/state/plinky. Empty when no home folder is known.
    static std::string StateHome();
    // $XDG_CONFIG_HOME/plinky, else $HOME/.config/plinky. Empty when no home folder is known.
    static std::string ConfigHome();
    // mkdir -p; new folders get mode 0700. True when the path is a folder afterwards.
    static bool EnsureFolder(const std::string& path);
};

}  // namespace Engine
