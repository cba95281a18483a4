#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/ArchiveIndex.h"
#include "platform/assets/JsonDocument.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

struct zip;

namespace Engine {

// One text asset of an archive, read whole.
struct TextAsset {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// An asset archive: a zip with an index (format in ArchiveFormat.h), read whole when it opens.
//
// Two threads meet here, one after the other. OpenFile builds the archive on whichever thread
// calls it (the archive worker, for ArchiveLoad): it reads every entry, decodes every atlas page
// that has sprites to RGBA pixels, parses every JSON asset (layouts, data, skeletons, the
// manifest) and closes the zip again before it returns. From then on the archive belongs to the
// main thread alone and never reads the disk or decodes anything: a load only wraps decoded
// pixels in a texture (which the render device uploads at its first draw), copies bytes out,
// and logs the faults the open found in the asset it was asked for (once per asset, however
// often it is asked). No asset name or entry name ever reaches the file system: every read goes
// through the index to an entry of this zip.
class Archive {
  public:
    // Opens and reads the zip, parses and checks its index; null with the reason in `error` if
    // the file is missing, not a zip, has no valid index or an index naming entries the zip does
    // not hold. An entry that is corrupt, a page that is not a PNG or a JSON asset that does not
    // parse still opens: that asset fails when it is loaded. So does an entry larger than its
    // type allows, which is refused before it is inflated (4 MiB for the index, JSON and text
    // assets, 64 MiB for a page's PNG, 256 MiB for the rest), and a page of more than
    // 4096 x 4096 pixels, refused from its PNG header before it is decoded. Never logs.
    static std::shared_ptr<Archive> OpenFile(const std::string& path, std::string& error);

    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    const std::string& path() const { return path_; }
    // True until Close.
    bool IsOpen() const { return open_; }
    const ArchiveIndex& index() const { return index_; }

    // Answered from the index, so they still work after Close.
    bool Has(std::string_view name) const { return index_.Find(name) != nullptr; }
    // Empty for an unknown asset.
    std::string AssetType(std::string_view name) const;

    // The raw bytes of an asset's entry; empty (and a log line) when unknown, closed or corrupt.
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view assetName);
    // The parsed entry of a "layout", "data", "manifest" or "skeleton" asset; null (and a log line)
    // when unknown, closed, corrupt or of another type. JSON that did not parse comes back with its
    // error unlogged, for the caller to report in its own terms.
    std::shared_ptr<const JsonDocument> LoadJson(std::string_view assetName);
    // The same for an asset that must be of `type` ("layout", say): one of another JSON type is
    // refused with a log line too.
    std::shared_ptr<const JsonDocument> LoadJson(std::string_view assetName, std::string_view type);
    // Every sprite of every atlas page, in index order. Each page becomes one texture, shared.
    std::vector<std::shared_ptr<const Sprite>> LoadAllSprites();
    // The first sprite of that name in index order; null (and a log line) if there is none.
    std::shared_ptr<const Sprite> LoadSprite(std::string_view name);
    // Every asset of type "text", in index order; corrupt ones are left out with a log line.
    std::vector<TextAsset> LoadAllTextAssets();

    // Lets go of everything read. What was loaded from it lives on with its holders; later loads
    // are empty.
    void Close();

    // Tests and profiling: called on the thread that does each costly step of an open, with the
    // step ("png": an atlas page decoded, "json": a JSON asset parsed), the archive's path and
    // the asset's name. May be set from any thread; it must be quick and must not log.
    using WorkHook = std::function<void(std::string_view step, std::string_view archive,
                                        std::string_view asset)>;
    static void SetWorkHook(WorkHook hook);

  private:
    // What the open made of one asset, parallel to the index.
    struct Content {
        std::optional<std::vector<std::uint8_t>> bytes;
        std::string readError;  // why bytes is empty
        // Atlas pages with sprites: decoded pixels until the first load makes them a texture.
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        std::string decodeError;
        bool faultLogged = false;       // readError or decodeError has had its line
        std::shared_ptr<Texture> page;  // main thread only; kept so every load shares it
        // "layout", "data", "manifest" and "skeleton" assets.
        std::shared_ptr<const JsonDocument> json;
    };

    Archive(std::string path, ArchiveIndex index, std::vector<Content> contents);
    // The opening thread's work: every entry read, pages decoded, JSON parsed.
    static std::vector<Content> ReadContents(zip* archive, const std::string& path,
                                             const ArchiveIndex& index,
                                             const std::vector<std::uint64_t>& entries);
    static void DecodePage(const std::string& path, const ArchiveAsset& asset, Content& c);

    bool CheckOpen(std::string_view what) const;
    // Logs why the asset has no bytes (the first time it is asked) and returns false, or
    // returns true.
    bool CheckRead(std::size_t asset);
    std::shared_ptr<Texture> PageTexture(std::size_t asset);
    std::shared_ptr<const Sprite> MakeSprite(const ArchiveSpriteRect& rect,
                                             const std::shared_ptr<Texture>& page,
                                             const ArchiveAsset& asset) const;

    std::string path_;
    bool open_ = true;
    ArchiveIndex index_;
    std::vector<Content> contents_;
};

}  // namespace Engine
