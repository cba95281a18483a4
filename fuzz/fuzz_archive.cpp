// Opens arbitrary bytes as an asset archive file. The first byte picks how they are used:
//   even: the rest is the zip file itself, damaged or not;
//   odd:  the rest lists entries, each a name length byte, the name, a two-byte little-endian
//         data length and the data, which are stored in a well-formed zip first, so mutations
//         reach the index, the atlas pages and the JSON assets rather than stopping at the zip.
// An archive that opens must answer every load of its index without crashing, give sprites that
// lie inside their pages, build its layouts, and after Close still answer from its index.
#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "IndexChecks.h"
#include "platform/anim/AnimComponents.h"
#include "platform/anim/SkeletonAsset.h"
#include "platform/assets/Archive.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Layout.h"
#include "platform/assets/LayoutAsset.h"
#include "platform/assets/LayoutContext.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Scene.h"

namespace {

using Engine::Archive;

struct Entry {
    std::string name;
    const std::uint8_t* data;
    std::size_t size;
};

// Lengths that run past the end take what is left.
std::vector<Entry> SplitEntries(const std::uint8_t* p, std::size_t n) {
    std::vector<Entry> entries;
    std::size_t at = 0;
    while (at < n) {
        std::size_t nameLength = std::min<std::size_t>(p[at], n - at - 1);
        ++at;
        std::string name(reinterpret_cast<const char*>(p + at), nameLength);
        at += nameLength;
        std::size_t size = 0;
        if (n - at >= 2) {
            size = std::min<std::size_t>(p[at] | (p[at + 1] << 8), n - at - 2);
            at += 2;
        } else {
            at = n;
        }
        entries.push_back({name, p + at, size});
        at += size;
    }
    return entries;
}

// False when libzip will not make such a zip (an empty or repeated name, say).
bool WriteZip(const std::string& path, const std::vector<Entry>& entries) {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) return false;
    for (const Entry& e : entries) {
        zip_source_t* source = zip_source_buffer(za, e.data, e.size, 0);
        zip_int64_t index = source ? zip_file_add(za, e.name.c_str(), source, 0) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(za);
            return false;
        }
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    return true;
}

void CheckSprite(const Engine::Sprite& s) {
    FUZZ_REQUIRE(s.texture != nullptr && s.rect.width > 0 && s.rect.height > 0);
    FUZZ_REQUIRE(s.rect.x + s.rect.width <= s.texture->width());
    FUZZ_REQUIRE(s.rect.y + s.rect.height <= s.texture->height());
}

void BuildLayout(Archive& archive, const Engine::ArchiveAsset& asset) {
    auto doc = archive.LoadJson(asset.name);
    if (!doc) return;
    Engine::Scene scene;
    Engine::FrameLoop loop(scene);
    Engine::LayoutContext ctx(archive.path(), [&archive](std::string_view ref) {
        auto colon = ref.find(':');
        return colon == std::string_view::npos ? nullptr
                                               : archive.LoadSprite(ref.substr(colon + 1));
    });
    ctx.resolveSkeleton = [&archive](std::string_view ref, std::string& error) {
        auto colon = ref.find(':');
        return colon == std::string_view::npos
                   ? nullptr
                   : Engine::LoadSkeletonAsset(archive, ref.substr(colon + 1), ref, error);
    };
    auto layout = Engine::Layout::Build(*doc, ctx);
    if (layout) FUZZ_REQUIRE(layout->templateObject() != nullptr);
}

void Exercise(Archive& archive) {
    FuzzSupport::CheckAcceptedIndex(archive.index());
    for (const Engine::ArchiveAsset& asset : archive.index().assets()) {
        FUZZ_REQUIRE(archive.Has(asset.name) && archive.AssetType(asset.name) == asset.type);
        auto bytes = archive.ReadBytes(asset.name);
        bool json = asset.type == "layout" || asset.type == "data" || asset.type == "manifest" ||
                    asset.type == "skeleton";
        auto doc = archive.LoadJson(asset.name);
        FUZZ_REQUIRE(!doc || (json && bytes));
        if (json && bytes) FUZZ_REQUIRE(doc != nullptr);
        for (const Engine::ArchiveSpriteRect& rect : asset.sprites)
            if (auto sprite = archive.LoadSprite(rect.name)) CheckSprite(*sprite);
        if (asset.type == "layout") BuildLayout(archive, asset);
        if (asset.type == "skeleton") {
            std::string error;
            auto skeleton = Engine::LoadSkeletonAsset(archive, asset.name, asset.name, error);
            FUZZ_REQUIRE(skeleton ? error.empty() : !error.empty());
        }
    }
    for (const auto& sprite : archive.LoadAllSprites())
        CheckSprite(*sprite);
    for (const Engine::TextAsset& text : archive.LoadAllTextAssets())
        FUZZ_REQUIRE(archive.AssetType(text.name) == "text");
    FUZZ_REQUIRE(!archive.ReadBytes("no such asset") && !archive.LoadSprite("no such sprite"));

    archive.Close();
    FUZZ_REQUIRE(!archive.IsOpen());
    for (const Engine::ArchiveAsset& asset : archive.index().assets()) {
        FUZZ_REQUIRE(archive.Has(asset.name));
        FUZZ_REQUIRE(!archive.ReadBytes(asset.name) && !archive.LoadJson(asset.name));
    }
    FUZZ_REQUIRE(archive.LoadAllSprites().empty() && archive.LoadAllTextAssets().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FuzzSupport::LogCounter::Get();  // quiet
    // Figures in a layout, so a layout's skeleton references reach the archive's skeletons.
    static bool registered = [] {
        Engine::RegisterAnimComponents(Engine::ComponentRegistry::Shared());
        return true;
    }();
    (void)registered;
    auto& scratch = FuzzSupport::ScratchFile::Get();
    if (data[0] % 2 == 0) {
        scratch.Write({data + 1, size - 1});
    } else if (!WriteZip(scratch.path(), SplitEntries(data + 1, size - 1))) {
        return 0;
    }
    std::string error;
    std::shared_ptr<Archive> archive = Archive::OpenFile(scratch.path(), error);
    if (!archive) {
        FUZZ_REQUIRE(!error.empty());
        return 0;
    }
    Exercise(*archive);
    return 0;
}
