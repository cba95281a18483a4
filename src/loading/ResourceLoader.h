#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/EventObject.h"
#include "core/LoaderQueue.h"
#include "platform/assets/ArchiveLoad.h"
#include "platform/assets/LayoutAsset.h"
#include "platform/loop/FrameTask.h"

namespace Game::Core::Loader {

// One dependency a loader holds while its layout is announced.
struct AssetBundleRequestData {
    std::shared_ptr<Engine::ArchiveLoad> www;
    std::string url;
    std::string relativePath;
    bool dontDestroy = false;
};

// Loads one view layout: its dependencies, then its archive, then the template object in it;
// announces the result with "load.load_complete" or "load.load_error" and lets the archives go
// (the layout's at once, the dependencies after the next fixed tick). Waits in the root
// component's queue for a load slot. Owned by shared pointer: the load task keeps it alive.
class ResourceLoader : public EventObject,
                       public IQueuedLoader,
                       public std::enable_shared_from_this<ResourceLoader> {
  public:
    static std::shared_ptr<ResourceLoader> Create(std::string path, std::string resourceName,
                                                  bool dontDestroySprite);

    std::string path;
    std::string resourceName;
    std::shared_ptr<Engine::LayoutAsset> resource;
    bool dontDestroySprite = false;

    void Load();
    void BeginLoad() override;
    void Destroy() override;

  private:
    ResourceLoader() = default;
    static Engine::FrameTask LoadTask(std::shared_ptr<ResourceLoader> self);
    std::shared_ptr<Engine::LayoutAsset> BuildLayout(
        Engine::Archive& archive, const std::vector<AssetBundleRequestData>& deps);
    void Announce(bool complete);
};

}  // namespace Game::Core::Loader
