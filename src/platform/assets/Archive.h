#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/ArchiveIndex.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

struct zip;

namespace Engine {

// One text asset of an archive, read whole.
struct TextAsset {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// An open asset archive: a zip with an index (format in ArchiveFormat.h). Opened on any thread,
// then used from the main thread only. Every read goes through the index to an entry of this zip,
// so no asset name or entry name ever reaches the file system.
class Archive {
  public:
    // Opens the zip, parses and checks its index; null with the reason in `error` if the file is
    // missing, not a zip, has no valid index or an index naming entries the zip does not hold.
    static std::shared_ptr<Archive> OpenFile(const std::string& path, std::string& error);

    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    const std::string& path() const { return path_; }
    bool IsOpen() const { return zip_ != nullptr; }
    const ArchiveIndex& index() const { return index_; }

    // Answered from the index, so they still work after Close.
    bool Has(std::string_view name) const { return index_.Find(name) != nullptr; }
    // Empty for an unknown asset.
    std::string AssetType(std::string_view name) const;

    // The raw bytes of an asset's entry; empty (and a log line) when unknown, closed or corrupt.
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view assetName);
    // Every sprite of every atlas page, in index order. Each page is decoded once and shared.
    std::vector<std::shared_ptr<const Sprite>> LoadAllSprites();
    // The first sprite of that name in index order; null (and a log line) if there is none.
    std::shared_ptr<const Sprite> LoadSprite(std::string_view name);
    // Every asset of type "text", in index order; corrupt ones are left out with a log line.
    std::vector<TextAsset> LoadAllTextAssets();

    // Closes the zip. What was loaded from it lives on with its holders; later loads are empty.
    void Close();

  private:
    Archive(std::string path, zip* archive, ArchiveIndex index,
            std::vector<std::uint64_t> entryIndices);

    bool CheckOpen(std::string_view what) const;
    std::optional<std::vector<std::uint8_t>> ReadAsset(std::size_t asset);
    std::shared_ptr<Texture> PageTexture(std::size_t asset);
    std::shared_ptr<const Sprite> MakeSprite(const ArchiveSpriteRect& rect,
                                             const std::shared_ptr<Texture>& page,
                                             const ArchiveAsset& asset) const;

    std::string path_;
    zip* zip_;
    ArchiveIndex index_;
    std::vector<std::uint64_t> entryIndices_;  // zip entry of each asset, parallel to the index
    // Weak, so a page lives exactly as long as some sprite uses it, yet decodes only once then.
    std::map<std::size_t, std::weak_ptr<Texture>> pages_;
};

}  // namespace Engine
