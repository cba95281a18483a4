#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "loading/AssetBundleData.h"
#include "platform/assets/Manifest.h"
#include "platform/loop/FrameTask.h"
#include "platform/render/Font.h"

namespace Game::Manager {

// The archives: their dependency manifest, the font archive kept open for the whole run, the
// cache that loaders share with a count per archive, and the number of loads in progress.
class AssetBundleManager : public Game::Core::Singleton<AssetBundleManager> {
  public:
    static constexpr const char* FONT_ARCHIVE = "assets/font/myfont";

    std::shared_ptr<Engine::Archive> mainAssetBundle;
    std::optional<Engine::Manifest> manifest;
    // Archives open for the whole run, never loaded by loaders; kept in their order.
    std::vector<std::pair<std::string, std::shared_ptr<Engine::Archive>>> commonResources{
        {FONT_ARCHIVE, nullptr}};
    std::unordered_map<std::string, std::shared_ptr<AssetBundleData>> loadedResources;
    std::shared_ptr<Engine::Font> font;
    int loadingResNum = 0;
    double lastUnloadTime = 0.0;

    // Starts the start-up task on the root component.
    void Init() override;
    void ClearAssets(bool isDisposeResources);
    void UnloadUnusedAssets(bool isForce);

    bool IsCommonResource(std::string_view relativePath) const;
    // Every archive a relative path depends on, in the manifest's order; none without a manifest.
    std::vector<std::string> Dependencies(std::string_view relativePath) const;
    // The cache entry of a full path, its count raised; a new entry (count 1, its load started)
    // when there is none. created says which, since a new load is waited for differently.
    std::shared_ptr<AssetBundleData> Acquire(const std::string& url, bool& created);
    // The cache entry of a full path, or null.
    std::shared_ptr<AssetBundleData> Find(const std::string& url) const;
    // Lowers an entry's count and, at 0 or less, disposes and removes it (unless kept).
    void Release(const std::string& url, bool keepAtZero = false);

  private:
    Engine::FrameTask StartLoadFont();
    void ReleaseUnreferenced();
};

}  // namespace Game::Manager
