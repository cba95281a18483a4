/*
 * Loads the manifest and the shared fonts at start-up, and keeps a cache of archives by url with a
 * count of their holders. Init hands StartLoadFont to the Client as a frame task, which fires
 * LOAD_COMPLETE at its end even after a LOAD_ERROR for the manifest. Each Acquire needs one
 * Release with the same url, or the count never falls to zero.
 */
#include "loading/AssetBundleManager.h"

#include "core/Client.h"
#include "core/ClientConfig.h"
#include "core/LoadEvent.h"
#include "core/Trace.h"
#include "platform/assets/ArchiveFormat.h"
#include "platform/device/ResourceCollector.h"
#include "platform/loop/Time.h"
#include "platform/trace/EventTrace.h"

namespace Game::Manager {

using BasicScript::ClientConfig;
using Game::Main::Event::LoadEvent;

void AssetBundleManager::Init() {
    // Without a Client there is nothing to host the task, so no load starts and neither event
    // fires.
    if (!Client::Instance) return;
    Client::Instance->StartTask(StartLoadFont());
}

Engine::FrameTask AssetBundleManager::StartLoadFont() {
    std::string url = ClientConfig::GetPath(Engine::ArchiveFormat::kManifestArchive);
    auto www = Engine::ArchiveLoad::Start(url);
    co_await Engine::WaitUntilDone(www);
    if ((mainAssetBundle = www->archive())) {
        // Parsed on the archive worker; only its shape is checked here.
        manifest = Engine::Manifest::FromArchive(*mainAssetBundle);
        mainAssetBundle->Close();  // the manifest is all it is read for
        mainAssetBundle.reset();
        Engine::EventTrace::Emit("load", [&] {
            return nlohmann::json{{"path", "StreamingAssets"}, {"result", "complete"}};
        });
    } else {
        Engine::EventTrace::Emit("load", [&] {
            return nlohmann::json{{"path", "StreamingAssets"}, {"result", "error"}};
        });
        Fire(Game::Core::BaseEvent(LoadEvent::LOAD_ERROR));
    }
    // The loop below suspends between archives, so it walks copied keys rather than hold an
    // iterator into commonResources across frames.
    std::vector<std::string> keys;
    for (const auto& [key, archive] : commonResources)
        keys.push_back(key);
    for (const std::string& key : keys) {
        // Searching backwards from position 0 makes this a prefix test.
        if (key.rfind("assets/font", 0) != 0) continue;
        auto fontLoad = Engine::ArchiveLoad::Start(ClientConfig::GetPath(key));
        co_await Engine::WaitUntilDone(fontLoad);
        std::shared_ptr<Engine::Archive> archive = fontLoad->archive();
        if (!archive) {
            Trace::Log("字体资源加载失败");
            continue;
        }
        // The bytes were read on the archive worker; baking the glyph atlas runs here, on the
        // main thread, once at start-up.
        if (auto bytes = archive->ReadBytes("myfont.ttf"))
            font = Engine::Font::FromBytes(std::move(*bytes), 40.0f, key + ":myfont.ttf");
        // Finds the entry again by key, for the same reason the keys were copied.
        for (auto& entry : commonResources)
            if (entry.first == key) entry.second = archive;
    }
    Fire(Game::Core::BaseEvent(LoadEvent::LOAD_COMPLETE));
}

void AssetBundleManager::ClearAssets(bool isDisposeResources) {
    loadingResNum = 0;
    // Disposing ignores quoteNum: every cached archive is closed, whoever still holds it.
    if (isDisposeResources) {
        for (auto& [url, data] : loadedResources)
            data->Dispose();
        loadedResources.clear();
    }
    ReleaseUnreferenced();
}

void AssetBundleManager::UnloadUnusedAssets(bool isForce) {
    // After a collection at 8.0 s, an unforced call at 12.0 does nothing and one at 13.1 collects.
    if (isForce || Engine::Time::time() - lastUnloadTime > 5.0) ReleaseUnreferenced();
}

void AssetBundleManager::ReleaseUnreferenced() {
    // Set here, so forced calls and ClearAssets also restart the 5 second wait.
    lastUnloadTime = Engine::Time::time();
    Engine::ResourceCollector::Collect();
}

bool AssetBundleManager::IsCommonResource(std::string_view relativePath) const {
    for (const auto& entry : commonResources)
        if (entry.first == relativePath) return true;
    return false;
}

std::vector<std::string> AssetBundleManager::Dependencies(std::string_view relativePath) const {
    // Without a manifest a layout is loaded as if it had no dependencies.
    return manifest ? manifest->GetAllDependencies(relativePath) : std::vector<std::string>{};
}

std::shared_ptr<AssetBundleData> AssetBundleManager::Acquire(const std::string& url,
                                                             bool& created) {
    // Becomes true only when this call starts the load; a shared entry may still be loading when
    // it is returned.
    created = false;
    if (auto entry = Find(url)) {
        ++entry->quoteNum;
        return entry;
    }
    created = true;
    auto entry = std::make_shared<AssetBundleData>(Engine::ArchiveLoad::Start(url), 1);
    loadedResources[url] = entry;
    return entry;
}

std::shared_ptr<AssetBundleData> AssetBundleManager::Find(const std::string& url) const {
    auto it = loadedResources.find(url);
    return it == loadedResources.end() ? nullptr : it->second;
}

void AssetBundleManager::Release(const std::string& url, bool keepAtZero) {
    auto it = loadedResources.find(url);
    // The url may already be gone, for instance after ClearAssets emptied the cache.
    if (it == loadedResources.end()) return;
    // With two holders the first Release goes from 2 to 1 and stops here, the second reaches 0 and
    // goes on. The count drops even with keepAtZero, so a kept entry rests at 0 and the next
    // Acquire takes it to 1 without a new load.
    if (--it->second->quoteNum > 0 || keepAtZero) return;
    // Empties the shared entry itself, so the archive closes even if someone still has a pointer
    // to the entry; erasing alone would only drop the cache's reference.
    it->second->Dispose();
    loadedResources.erase(it);
}

}  // namespace Game::Manager
