#pragma once

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/assets/Archive.h"
#include "platform/loop/FrameTask.h"

namespace Game::Manager {

// Reads configuration text assets from archives: every text asset of the game configuration
// archive, parsed in batches spread over frames, or the first one of a named archive, handed over
// as a byte stream. The stored bytes are lightly scrambled and restored here.
class ConfigManager : public Game::Core::Singleton<ConfigManager> {
  public:
    static constexpr const char* GAME_CONFIG = "prefabs/config/gameconfig";

    int loadedNum = 0;
    int waitSign = 0;
    std::vector<Engine::TextAsset> txtScript;
    int index = 0;
    int scriptNum = 0;

    // Starts the batch of the game configuration archive.
    void Init() override;
    // Starts loading the first text asset of "prefabs/config/" + configName.
    void LoadConfig(const std::string& configName);

    // The parse step of one file: the only one expected is "item.bytes".
    static void ParseFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

  private:
    Engine::FrameTask BatchTask();
    Engine::FrameTask SingleFileTask(std::string configName);
    // Parses files until the batch pauses; true when every file is done.
    bool ParseUntilPause();
};

}  // namespace Game::Manager
