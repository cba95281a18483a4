#include "loading/ResourceLoader.h"

#include <algorithm>
#include <cctype>

#include "core/Client.h"
#include "core/ClientConfig.h"
#include "core/LoadEvent.h"
#include "core/Trace.h"
#include "loading/AssetBundleManager.h"
#include "platform/anim/SkeletonAsset.h"
#include "platform/assets/Layout.h"
#include "platform/assets/LayoutContext.h"
#include "platform/trace/EventTrace.h"
#include "utils/TextUtil.h"

namespace Game::Core::Loader {

using BasicScript::ClientConfig;
using BasicScript::PlatformType;
using Game::Main::Event::LoadEvent;
using Game::Manager::AssetBundleData;
using Game::Manager::AssetBundleManager;

// Both names are lower-cased here. BuildLayout compares archive names with this path exactly, so a
// layout's reference to its own archive matches only in lower case.
std::shared_ptr<ResourceLoader> ResourceLoader::Create(std::string path, std::string resourceName,
                                                       bool dontDestroySprite) {
    std::shared_ptr<ResourceLoader> loader(new ResourceLoader());
    loader->path = Game::Utils::ToLower(std::move(path));
    loader->resourceName = Game::Utils::ToLower(std::move(resourceName));
    loader->dontDestroySprite = dontDestroySprite;
    return loader;
}

void ResourceLoader::Load() {
    if (path.empty()) {
        Fire(BaseEvent(LoadEvent::LOAD_ERROR));
        return;
    }
    if (resource) {
        Fire(BaseEvent(LoadEvent::LOAD_COMPLETE));
        return;
    }
    if (Client::Instance) Client::Instance->AddResourceLoaderLoader(shared_from_this());
}

void ResourceLoader::BeginLoad() {
    if (Client::Instance) Client::Instance->StartTask(LoadTask(shared_from_this()));
}

void ResourceLoader::Destroy() {
    EventObject::Destroy();
    resource.reset();
}

void ResourceLoader::Announce(bool complete) {
    Engine::EventTrace::Emit("load", [&] {
        return nlohmann::json{{"path", path}, {"result", complete ? "complete" : "error"}};
    });
    Fire(BaseEvent(complete ? LoadEvent::LOAD_COMPLETE : LoadEvent::LOAD_ERROR));
}

// Sprites and skeletons a layout names ("assets/sprite/common:btn") come from the archives it
// depends on, or from its own. The JSON was parsed and the pages decoded on the archive worker;
// what runs here, on the main thread, is making the scene objects, a texture for each page a
// sprite is taken from and the skeletons' data from their parsed JSON.
std::shared_ptr<Engine::LayoutAsset> ResourceLoader::BuildLayout(
    Engine::Archive& archive, const std::vector<AssetBundleRequestData>& deps) {
    // Null for anything but a layout, and the archive has said why.
    auto json = archive.LoadJson(resourceName, "layout");
    if (!json) return nullptr;
    AssetBundleManager& abm = AssetBundleManager::Instance();
    // The archive a reference names and the asset name after its ':'; null if none is held.
    auto find = [&](std::string_view ref, std::string_view& asset) -> Engine::Archive* {
        std::size_t colon = ref.find(':');
        if (colon == std::string_view::npos) return nullptr;
        std::string_view archivePath = ref.substr(0, colon);
        asset = ref.substr(colon + 1);
        if (archivePath == path) return &archive;
        for (const auto& d : deps) {
            if (d.relativePath != archivePath) continue;
            auto entry = abm.Find(d.url);
            if (entry && entry->assetBundle) return entry->assetBundle.get();
        }
        return nullptr;
    };
    Engine::LayoutContext ctx(path,
                              [&](std::string_view ref) -> std::shared_ptr<const Engine::Sprite> {
                                  std::string_view sprite;
                                  Engine::Archive* from = find(ref, sprite);
                                  return from ? from->LoadSprite(sprite) : nullptr;
                              });
    ctx.resolveSkeleton = [&](std::string_view ref,
                              std::string& error) -> std::shared_ptr<const Engine::SkeletonData> {
        std::string_view name;
        Engine::Archive* from = find(ref, name);
        return from ? Engine::LoadSkeletonAsset(*from, name, ref, error) : nullptr;
    };
    return std::shared_ptr<Engine::LayoutAsset>(Engine::Layout::Build(*json, ctx));
}

Engine::FrameTask ResourceLoader::LoadTask(std::shared_ptr<ResourceLoader> self) {
    AssetBundleManager& abm = AssetBundleManager::Instance();
    const bool editor = ClientConfig::PLATFORM == PlatformType::Editor;
    // No path below returns early, so each outcome reaches one of the two decrements near the end.
    ++abm.loadingResNum;

    std::vector<AssetBundleRequestData> records;
    for (const std::string& dep : abm.Dependencies(self->path)) {
        if (abm.IsCommonResource(dep)) continue;  // the font archive stays open anyway
        std::string url = ClientConfig::GetPath(dep);
        bool created = false;
        std::shared_ptr<AssetBundleData> entry = abm.Acquire(url, created);
        // The loader that created the entry waits on the load itself; one that found it still
        // loading polls in the loop below.
        if (created) co_await Engine::WaitUntilDone(entry->www);
        while (entry->www && !entry->www->IsDone())
            co_await Engine::WaitForSeconds(0.02);
        // A failed dependency does not stop the layout. It gets no record, so BuildLayout finds
        // null for the sprites named from it.
        if (!entry->www || !entry->www->archive()) {
            Trace::LogWarning("依赖资源加载失败：" + url);
            continue;
        }
        entry->assetBundle = entry->www->archive();
        // The last field is true only for archives under "assets/sprite/" when the loader asks to
        // keep sprites; it becomes keepAtZero in the release at the end.
        records.push_back(
            {entry->www, url, dep,
             self->dontDestroySprite && url.find("assets/sprite/") != std::string::npos});
    }

    std::string url = ClientConfig::GetPath(self->path);
    bool created = false;
    std::shared_ptr<AssetBundleData> entry = abm.Acquire(url, created);
    if (created) co_await Engine::WaitUntilDone(entry->www);
    while (entry->www && !entry->www->IsDone())
        co_await Engine::WaitForSeconds(0.05);

    bool failed = false;
    // The cache may have been emptied under us (a change of view).
    if (abm.Find(url) != entry || !entry->www) {
        // This also covers a new entry made under the same url after the old one was removed,
        // since the entries themselves are compared.
        Trace::LogWarning("资源加载失败：" + self->path);
        failed = true;
        self->Announce(false);
    } else if (entry->www->archive()) {
        if (!entry->assetBundle) entry->assetBundle = entry->www->archive();
        // The built layout stays on the cache entry, so later loaders that find the entry share
        // the same object instead of building it again.
        if (!entry->resource) entry->resource = self->BuildLayout(*entry->assetBundle, records);
        self->resource = entry->resource;
        // A layout that did not build is a failed load, not a complete one with nothing in it.
        if (!self->resource) {
            Trace::Log("资源加载失败：" + url);
            failed = true;
            self->Announce(false);
        } else {
            self->Announce(true);
            // The loader's own pointer keeps the layout alive even if this release removes the
            // entry.
            abm.Release(url);
        }
    } else {
        Trace::Log("资源加载失败：" + url);
        failed = true;
        self->Announce(false);
    }

    // Outside the editor the load stays counted as in progress until the dependencies are
    // released, after the next fixed step. In the editor the count drops first, and the
    // dependencies are held for 20 more seconds.
    if (!editor) {
        co_await Engine::NextFixedStep();
    } else {
        --abm.loadingResNum;
        co_await Engine::WaitForSeconds(20.0);
    }
    // The cache can be emptied during the wait above, so only urls still in it are released.
    for (const auto& r : records)
        if (abm.Find(r.url)) abm.Release(r.url, r.dontDestroy);
    records.clear();
    if (failed) self->Destroy();
    if (!editor) --abm.loadingResNum;
}

}  // namespace Game::Core::Loader
