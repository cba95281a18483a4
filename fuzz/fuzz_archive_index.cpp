// Feeds arbitrary bytes to the archive index parser. Beyond not crashing, an index it accepts
// must hold only what the archive reader relies on.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <string_view>

#include "platform/assets/ArchiveIndex.h"
#include "platform/assets/EntryName.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckAccepted(const Engine::ArchiveIndex& index) {
    std::set<std::string> names;
    for (const Engine::ArchiveAsset& asset : index.assets()) {
        std::string why;
        Require(!asset.name.empty() && !asset.type.empty());
        Require(Engine::EntryName::IsSafe(asset.entry, why));
        Require(names.insert(asset.name).second);
        Require(index.Find(asset.name) == &asset);
        for (const Engine::ArchiveSpriteRect& s : asset.sprites) {
            Require(asset.type == "atlas" && !s.name.empty());
            Require(s.rect.x >= 0 && s.rect.y >= 0 && s.rect.width > 0 && s.rect.height > 0);
            // The reader adds these to compare against the page size.
            constexpr int kMax = std::numeric_limits<int>::max();
            Require(s.rect.x <= kMax - s.rect.width && s.rect.y <= kMax - s.rect.height);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view json(reinterpret_cast<const char*>(data), size);
    Engine::ArchiveIndex index;
    std::string error;
    if (Engine::ArchiveIndex::Parse(json, index, error)) {
        CheckAccepted(index);
    } else {
        Require(!error.empty() && index.assets().empty());
    }
    return 0;
}
