#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/EventObject.h"
#include "platform/assets/Archive.h"
#include "platform/loop/FrameTask.h"
#include "platform/render/Sprite.h"

namespace Game::Core::Loader {

// Loads every sprite of one archive, at once and without dependencies, for a picture loaded on
// its own at run time. Owned by shared pointer: the load task keeps it alive.
class SpriteLoader : public EventObject, public std::enable_shared_from_this<SpriteLoader> {
  public:
    static std::shared_ptr<SpriteLoader> Create(std::string path, std::string resourceName,
                                                bool isUnloadAB, bool isCommonRes);

    std::string path;
    std::string resourceName;
    std::vector<std::shared_ptr<const Engine::Sprite>> resource;
    std::shared_ptr<Engine::Archive> assetBundle;
    bool isUnloadAB = false;
    bool isCommonRes = false;

    void Load();
    std::shared_ptr<const Engine::Sprite> GetSprite(std::string_view name) const;
    void Destroy(bool isDestroyAssetBundle);
    void Destroy() override { Destroy(false); }

  private:
    SpriteLoader() = default;
    static Engine::FrameTask LoadTask(std::shared_ptr<SpriteLoader> self);
};

}  // namespace Game::Core::Loader
