#pragma once

#include <memory>
#include <vector>

#include "platform/assets/Archive.h"
#include "platform/assets/ArchiveLoad.h"
#include "platform/assets/LayoutAsset.h"
#include "platform/render/Sprite.h"

namespace Game::Manager {

// One archive of the shared cache, with the number of loaders holding it.
class AssetBundleData {
  public:
    AssetBundleData(std::shared_ptr<Engine::ArchiveLoad> www, int quoteNum)
        : quoteNum(quoteNum), www(std::move(www)) {}

    int quoteNum;
    std::shared_ptr<Engine::ArchiveLoad> www;
    std::shared_ptr<Engine::Archive> assetBundle;
    std::shared_ptr<Engine::LayoutAsset> resource;
    std::vector<std::shared_ptr<const Engine::Sprite>> sprites;

    // Closes the archive, keeping whatever was already loaded from it alive with its holders.
    void Dispose();
};

}  // namespace Game::Manager
