/*
 * Loads configuration text assets from archives in tasks started on Client, and reports through
 * events. Init starts the batch: BatchTask fills txtScript and scriptNum, then calls
 * ParseUntilPause with a short wait between calls until it returns true. The members index,
 * loadedNum and waitSign carry the position from one call to the next. LoadConfig takes a separate
 * path that touches none of this state and ends in a load event, carrying the restored bytes as a
 * stream on success.
 */
#include "loading/ConfigManager.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <memory>

#include "core/Client.h"
#include "core/ClientConfig.h"
#include "core/GameEvent.h"
#include "core/LoadEvent.h"
#include "core/Trace.h"
#include "platform/assets/ArchiveLoad.h"
#include "platform/assets/ScrambleSettings.h"
#include "platform/device/Log.h"
#include "platform/device/MemoryStream.h"
#include "platform/device/Random.h"
#include "utils/TextUtil.h"

namespace Game::Manager {

using BasicScript::ClientConfig;
using Game::Main::Event::GameEvent;
using Game::Main::Event::LoadEvent;

void ConfigManager::Init() {
    loadedNum = 0;
    waitSign = 0;
    if (Client::Instance) Client::Instance->StartTask(BatchTask());
}

void ConfigManager::LoadConfig(const std::string& configName) {
    if (Client::Instance) Client::Instance->StartTask(SingleFileTask(configName));
}

void ConfigManager::ParseFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    Engine::MemoryStream stream(bytes);
    // Straight to the engine log: a stray file in the archive is worth knowing in every build.
    if (fileName != "item.bytes") Engine::Log::Info("存在多余的配置文件：" + fileName);
}

// Progress goes out as PARSE_CONFIG with a finished flag, the files done and the total. A pause
// needs more than 10 files since the last one and then a draw below 20, so the eleventh file is
// the first that can pause.
bool ConfigManager::ParseUntilPause() {
    // An archive without text assets has nothing to parse: the batch is complete at once.
    while (index < scriptNum) {
        Engine::TextAsset& asset = txtScript[static_cast<std::size_t>(index)];
        // Scrambling works on a copy, so txtScript keeps the bytes as they were stored.
        std::vector<std::uint8_t> bytes = asset.bytes;
        Engine::ScrambleSettings::Scramble(bytes);
        ParseFile(Game::Utils::ToLower(asset.name + ".bytes"), bytes);
        ++loadedNum;
        ++waitSign;
        ++index;
        // Leaving before the pause test makes the last file end with the finished event and not
        // with a pause.
        if (loadedNum >= scriptNum) break;
        if (waitSign <= 10) continue;
        if (Engine::Random::Shared().Range(0, 100) >= 20) continue;
        waitSign = 0;
        Fire(Game::Core::BaseEvent(GameEvent::PARSE_CONFIG,
                                   std::vector<std::any>{false, loadedNum, scriptNum}));
        return false;
    }
    Fire(Game::Core::BaseEvent(GameEvent::PARSE_CONFIG,
                               std::vector<std::any>{true, loadedNum, scriptNum}));
    return true;
}

Engine::FrameTask ConfigManager::BatchTask() {
    auto load = Engine::ArchiveLoad::Start(ClientConfig::GetPath(GAME_CONFIG));
    co_await Engine::WaitUntilDone(load);
    std::shared_ptr<Engine::Archive> archive = load->archive();
    if (!archive) {
        Trace::LogError("加载配置文件失败");
        co_return;
    }
    txtScript = archive->LoadAllTextAssets();
    scriptNum = static_cast<int>(txtScript.size());
    while (!ParseUntilPause())
        co_await Engine::WaitForSeconds(0.04);
}

// The name is taken by value because the task can still be waiting after the caller's string is
// gone.
Engine::FrameTask ConfigManager::SingleFileTask(std::string configName) {
    auto load = Engine::ArchiveLoad::Start(ClientConfig::GetPath("prefabs/config/" + configName));
    co_await Engine::WaitUntilDone(load);
    std::shared_ptr<Engine::Archive> archive = load->archive();
    std::vector<Engine::TextAsset> texts;
    if (archive) texts = archive->LoadAllTextAssets();
    if (texts.empty()) {
        Trace::LogError("加载地图配置文件失败");
        Fire(Game::Core::BaseEvent(LoadEvent::LOAD_ERROR));
        co_return;
    }
    std::vector<std::uint8_t> bytes = std::move(texts.front().bytes);
    Engine::ScrambleSettings::Scramble(bytes);
    auto stream = std::make_shared<Engine::MemoryStream>(std::move(bytes));
    Fire(Game::Core::BaseEvent(LoadEvent::LOAD_COMPLETE, stream));
}

}  // namespace Game::Manager
