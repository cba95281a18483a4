#pragma once

#include <string>

#include "core/Singleton.h"

namespace Game::Manager {

// Typed access to the engine's shared settings store, which survives restarts. Absent keys and
// keys stored with another type read as 0, 0.0 or "". A value that cannot be written to disk
// still holds for the rest of the run; one that JSON cannot hold (a NaN, a string that is not
// UTF-8) is refused. The store logs either.
class SaveManager : public Game::Core::Singleton<SaveManager> {
  public:
    void SaveInt(const std::string& key, int val);
    int GetInt(const std::string& key) const;
    void SaveFloat(const std::string& key, float val);
    float GetFloat(const std::string& key) const;
    void SaveString(const std::string& key, const std::string& val);
    std::string GetString(const std::string& key) const;

  private:
    friend class Game::Core::Singleton<SaveManager>;
    SaveManager() = default;
};

}  // namespace Game::Manager
