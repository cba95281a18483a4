/*
 * Loads all sprites of one archive and keeps them in the loader for lookup by name. Load starts
 * LoadTask directly, without the queue that layouts wait in. The flag isCommonRes chooses between
 * the shared cache and an entry held outside it, while isUnloadAB chooses whether the archive is
 * let go when loading ends or kept until Destroy. In the editor neither place releases it.
 */
#include "loading/SpriteLoader.h"

#include "core/Client.h"
#include "core/ClientConfig.h"
#include "core/LoadEvent.h"
#include "core/Trace.h"
#include "loading/AssetBundleManager.h"

namespace Game::Core::Loader {

using BasicScript::ClientConfig;
using BasicScript::PlatformType;
using Game::Main::Event::LoadEvent;
using Game::Manager::AssetBundleData;
using Game::Manager::AssetBundleManager;

std::shared_ptr<SpriteLoader> SpriteLoader::Create(std::string path, std::string resourceName,
                                                   bool isUnloadAB, bool isCommonRes) {
    std::shared_ptr<SpriteLoader> loader(new SpriteLoader());
    loader->path = std::move(path);
    loader->resourceName = std::move(resourceName);
    loader->isUnloadAB = isUnloadAB;
    loader->isCommonRes = isCommonRes;
    return loader;
}

void SpriteLoader::Load() {
    if (path.empty()) {
        Fire(BaseEvent(LoadEvent::LOAD_ERROR));
        return;
    }
    if (Client::Instance) Client::Instance->StartTask(LoadTask(shared_from_this()));
}

// Scans in archive order and returns the first sprite with this name; the result is null when none
// matches or nothing has loaded yet.
std::shared_ptr<const Engine::Sprite> SpriteLoader::GetSprite(std::string_view name) const {
    for (const auto& s : resource)
        if (s && s->name == name) return s;
    return nullptr;
}

void SpriteLoader::Destroy(bool isDestroyAssetBundle) {
    EventObject::Destroy();
    // LoadTask sets assetBundle only when the archive is kept, so a loader that already released
    // it at the end of loading does not lower the count again here. Resetting the pointer does the
    // same for a second Destroy.
    if ((isDestroyAssetBundle || isUnloadAB) && assetBundle &&
        ClientConfig::PLATFORM != PlatformType::Editor) {
        AssetBundleManager::Instance().Release(ClientConfig::GetPath(path));
        assetBundle.reset();
    }
    resource.clear();
}

Engine::FrameTask SpriteLoader::LoadTask(std::shared_ptr<SpriteLoader> self) {
    AssetBundleManager& abm = AssetBundleManager::Instance();
    std::string url = ClientConfig::GetPath(self->path);
    std::shared_ptr<AssetBundleData> entry;
    if (!self->isCommonRes) {
        bool created = false;
        entry = abm.Acquire(url, created);
        if (created) co_await Engine::WaitUntilDone(entry->www);
        while (entry->www && !entry->www->IsDone())
            co_await Engine::WaitForSeconds(0.05);
    } else {
        // Kept out of the shared cache: an existing entry is taken over, else a private load.
        entry = abm.Find(url);
        if (entry) {
            // The local pointer keeps the entry alive after it leaves the cache, so a load still
            // in progress can be waited for below.
            abm.loadedResources.erase(url);
        } else {
            entry = std::make_shared<AssetBundleData>(Engine::ArchiveLoad::Start(url), 1);
        }
        while (entry->www && !entry->www->IsDone())
            co_await Engine::WaitForSeconds(0.05);
    }
    std::shared_ptr<Engine::Archive> archive = entry->www ? entry->www->archive() : nullptr;
    if (!archive) {
        Trace::Log("Sprite资源加载失败：" + url);
        self->Fire(BaseEvent(LoadEvent::LOAD_ERROR));
        co_return;
    }
    if (!entry->assetBundle) entry->assetBundle = archive;
    // The pages were decoded on the archive worker; this makes their textures and the sprites.
    if (entry->sprites.empty()) entry->sprites = entry->assetBundle->LoadAllSprites();
    // This copies the shared pointers, so the sprites outlast the cache entry, which the release
    // below may remove before listeners hear of the result.
    self->resource = entry->sprites;
    if (!self->isUnloadAB) {
        self->assetBundle = entry->assetBundle;
    } else if (ClientConfig::PLATFORM != PlatformType::Editor && !self->isCommonRes) {
        abm.Release(url);
    }
    self->Fire(BaseEvent(LoadEvent::LOAD_COMPLETE));
}

}  // namespace Game::Core::Loader
