#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/SkeletonData.h"

namespace Engine {

class Archive;

// The skeleton asset `name` of an archive (type "skeleton", its JSON parsed when the archive
// opened) as SkeletonData. Null with `error` empty when the archive has no asset of that name,
// so the caller can say which reference pointed nowhere; null with the reason in `error` when
// the asset is of another type, unreadable or not a skeleton. `source` names the skeleton in
// the lines about what the parse skipped.
std::shared_ptr<const SkeletonData> LoadSkeletonAsset(Archive& archive, std::string_view name,
                                                      std::string_view source, std::string& error);

}  // namespace Engine
