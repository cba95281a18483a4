#pragma once

// What the archive reader relies on in an index it accepted, checked by the index and zip fuzzers.

#include <limits>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "platform/assets/ArchiveIndex.h"
#include "platform/assets/EntryName.h"

namespace FuzzSupport {

inline void CheckAcceptedIndex(const Engine::ArchiveIndex& index) {
    std::set<std::string> names;
    for (const Engine::ArchiveAsset& asset : index.assets()) {
        std::string why;
        FUZZ_REQUIRE(!asset.name.empty() && !asset.type.empty());
        FUZZ_REQUIRE(Engine::EntryName::IsSafe(asset.entry, why));
        FUZZ_REQUIRE(names.insert(asset.name).second);
        FUZZ_REQUIRE(index.Find(asset.name) == &asset);
        for (const Engine::ArchiveSpriteRect& s : asset.sprites) {
            FUZZ_REQUIRE(asset.type == "atlas" && !s.name.empty());
            FUZZ_REQUIRE(s.rect.x >= 0 && s.rect.y >= 0 && s.rect.width > 0 && s.rect.height > 0);
            // The reader adds these to compare against the page size.
            constexpr int kMax = std::numeric_limits<int>::max();
            FUZZ_REQUIRE(s.rect.x <= kMax - s.rect.width && s.rect.y <= kMax - s.rect.height);
        }
    }
}

}  // namespace FuzzSupport
