#include "platform/anim/SkeletonAsset.h"

#include "platform/assets/Archive.h"

namespace Engine {

std::shared_ptr<const SkeletonData> LoadSkeletonAsset(Archive& archive, std::string_view name,
                                                      std::string_view source, std::string& error) {
    // Asked before loading, so a missing asset is one line from the caller, not two.
    const std::string type = archive.AssetType(name);
    if (type.empty()) return nullptr;
    if (type != "skeleton") {
        error = "asset \"" + std::string(name) + "\" is of type \"" + type + "\", not a skeleton";
        return nullptr;
    }
    auto json = archive.LoadJson(name, "skeleton");
    if (!json) {
        error = "its entry could not be read";  // the archive has said why
        return nullptr;
    }
    if (!json->ok()) {
        error = "not valid JSON: " + json->error;
        return nullptr;
    }
    return SkeletonData::FromJson(json->root, error, source);
}

}  // namespace Engine
