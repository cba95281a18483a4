#include "platform/assets/Archive.h"

#include <zip.h>

#include <utility>

#include "platform/assets/ArchiveFormat.h"
#include "platform/device/Log.h"

namespace Engine {
namespace {

// Far above any real asset; a corrupt size field must not turn into a giant allocation.
constexpr zip_uint64_t kMaxEntryBytes = 256u << 20;

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Reads one entry whole, checking its size and (by reading to the end) its CRC.
std::optional<std::vector<std::uint8_t>> ReadEntry(zip_t* archive, zip_uint64_t entry,
                                                   std::string& error) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, entry, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = zip_strerror(archive);
        return std::nullopt;
    }
    if (st.size > kMaxEntryBytes) {
        error = "entry of " + std::to_string(st.size) + " bytes is too large";
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive, entry, 0);
    if (!file) {
        error = zip_strerror(archive);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.size));
    zip_uint64_t total = 0;
    zip_int64_t n = 1;
    while (total < st.size && (n = zip_fread(file, bytes.data() + total, st.size - total)) > 0)
        total += static_cast<zip_uint64_t>(n);
    // One more read reaches the end of the stream, where libzip checks the CRC.
    std::uint8_t extra = 0;
    if (n > 0) n = zip_fread(file, &extra, 1);
    if (total != st.size || n != 0) {
        error = n < 0 ? zip_file_strerror(file) : "entry size does not match its data";
        zip_fclose(file);
        return std::nullopt;
    }
    if (int code = zip_fclose(file); code != 0) {
        error = ZipErrorText(code);
        return std::nullopt;
    }
    return bytes;
}

bool ReadIndex(zip_t* archive, ArchiveIndex& index, std::string& error) {
    zip_int64_t entry = zip_name_locate(archive, ArchiveFormat::kIndexEntry, 0);
    if (entry < 0) {
        error = std::string("no ") + ArchiveFormat::kIndexEntry;
        return false;
    }
    auto bytes = ReadEntry(archive, static_cast<zip_uint64_t>(entry), error);
    if (!bytes) {
        error = std::string(ArchiveFormat::kIndexEntry) + ": " + error;
        return false;
    }
    std::string_view json(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!ArchiveIndex::Parse(json, index, error)) {
        error = std::string(ArchiveFormat::kIndexEntry) + ": " + error;
        return false;
    }
    return true;
}

bool LocateEntries(zip_t* archive, const ArchiveIndex& index, std::vector<std::uint64_t>& out,
                   std::string& error) {
    for (const ArchiveAsset& asset : index.assets()) {
        zip_int64_t entry = zip_name_locate(archive, asset.entry.c_str(), 0);
        if (entry < 0) {
            error = "asset \"" + asset.name + "\" names entry \"" + asset.entry +
                    "\", which the archive does not hold";
            return false;
        }
        out.push_back(static_cast<std::uint64_t>(entry));
    }
    return true;
}

}  // namespace

std::shared_ptr<Archive> Archive::OpenFile(const std::string& path, std::string& error) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        error = "cannot open archive " + path + ": " + ZipErrorText(code);
        return nullptr;
    }
    ArchiveIndex index;
    std::vector<std::uint64_t> entries;
    if (!ReadIndex(archive, index, error) || !LocateEntries(archive, index, entries, error)) {
        error = "bad archive " + path + ": " + error;
        zip_discard(archive);
        return nullptr;
    }
    return std::shared_ptr<Archive>(
        new Archive(path, archive, std::move(index), std::move(entries)));
}

Archive::Archive(std::string path, zip* archive, ArchiveIndex index,
                 std::vector<std::uint64_t> entryIndices)
    : path_(std::move(path)),
      zip_(archive),
      index_(std::move(index)),
      entryIndices_(std::move(entryIndices)) {}

Archive::~Archive() {
    Close();
}

void Archive::Close() {
    // Read-only: discarding never rewrites the file.
    if (zip_) zip_discard(zip_);
    zip_ = nullptr;
    pages_.clear();
}

std::string Archive::AssetType(std::string_view name) const {
    const ArchiveAsset* asset = index_.Find(name);
    return asset ? asset->type : std::string();
}

bool Archive::CheckOpen(std::string_view what) const {
    if (zip_) return true;
    Log::Warning("archive " + path_ + " is closed; cannot load " + std::string(what));
    return false;
}

std::optional<std::vector<std::uint8_t>> Archive::ReadAsset(std::size_t asset) {
    const ArchiveAsset& a = index_.assets()[asset];
    std::string error;
    auto bytes = ReadEntry(zip_, entryIndices_[asset], error);
    if (!bytes) Log::Error("archive " + path_ + ": cannot read \"" + a.entry + "\": " + error);
    return bytes;
}

std::optional<std::vector<std::uint8_t>> Archive::ReadBytes(std::string_view assetName) {
    if (!CheckOpen(assetName)) return std::nullopt;
    const ArchiveAsset* asset = index_.Find(assetName);
    if (!asset) {
        Log::Warning("archive " + path_ + " has no asset \"" + std::string(assetName) + "\"");
        return std::nullopt;
    }
    return ReadAsset(static_cast<std::size_t>(asset - index_.assets().data()));
}

std::shared_ptr<Texture> Archive::PageTexture(std::size_t asset) {
    if (auto cached = pages_[asset].lock()) return cached;
    auto bytes = ReadAsset(asset);
    if (!bytes) return nullptr;
    auto texture = Texture::FromPng(*bytes, path_ + ":" + index_.assets()[asset].entry);
    pages_[asset] = texture;
    return texture;
}

std::shared_ptr<const Sprite> Archive::MakeSprite(const ArchiveSpriteRect& rect,
                                                  const std::shared_ptr<Texture>& page,
                                                  const ArchiveAsset& asset) const {
    const PixelRect& r = rect.rect;
    if (r.x + r.width > page->width() || r.y + r.height > page->height()) {
        Log::Error("archive " + path_ + ": sprite \"" + rect.name + "\" lies outside page \"" +
                   asset.name + "\"");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = rect.name;
    sprite->texture = page;
    sprite->rect = r;
    sprite->pivot = rect.pivot;
    return sprite;
}

std::vector<std::shared_ptr<const Sprite>> Archive::LoadAllSprites() {
    std::vector<std::shared_ptr<const Sprite>> sprites;
    if (!CheckOpen("its sprites")) return sprites;
    const auto& assets = index_.assets();
    for (std::size_t i = 0; i < assets.size(); ++i) {
        if (assets[i].type != "atlas" || assets[i].sprites.empty()) continue;
        auto page = PageTexture(i);
        if (!page) continue;
        for (const ArchiveSpriteRect& rect : assets[i].sprites)
            if (auto sprite = MakeSprite(rect, page, assets[i])) sprites.push_back(sprite);
    }
    return sprites;
}

std::shared_ptr<const Sprite> Archive::LoadSprite(std::string_view name) {
    if (!CheckOpen(name)) return nullptr;
    const auto& assets = index_.assets();
    for (std::size_t i = 0; i < assets.size(); ++i) {
        if (assets[i].type != "atlas") continue;
        for (const ArchiveSpriteRect& rect : assets[i].sprites) {
            if (rect.name != name) continue;
            auto page = PageTexture(i);
            return page ? MakeSprite(rect, page, assets[i]) : nullptr;
        }
    }
    Log::Warning("archive " + path_ + " has no sprite \"" + std::string(name) + "\"");
    return nullptr;
}

std::vector<TextAsset> Archive::LoadAllTextAssets() {
    std::vector<TextAsset> texts;
    if (!CheckOpen("its text assets")) return texts;
    const auto& assets = index_.assets();
    for (std::size_t i = 0; i < assets.size(); ++i) {
        if (assets[i].type != "text") continue;
        if (auto bytes = ReadAsset(i)) texts.push_back({assets[i].name, std::move(*bytes)});
    }
    return texts;
}

}  // namespace Engine
