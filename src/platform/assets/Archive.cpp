#include "platform/assets/Archive.h"

#include <stb_image.h>
#include <zip.h>

#include <mutex>
#include <utility>

#include "platform/assets/ArchiveFormat.h"
#include "platform/device/Log.h"

namespace Engine {
namespace {

// Caps on what one entry may inflate to, checked against its declared size before anything is
// allocated; reading never goes past the declared size either, so a size that lies is caught
// too. JSON and text assets are a few kilobytes, so a few megabytes is far above any real one
// and keeps a small zip that inflates to hundreds of megabytes from costing that much memory.
constexpr zip_uint64_t kMaxTextEntryBytes = 4u << 20;
// Pages are at most 2048 pixels square; their PNGs stay far below this.
constexpr zip_uint64_t kMaxPageEntryBytes = 64u << 20;
// Everything else (fonts): far above any real asset.
constexpr zip_uint64_t kMaxEntryBytes = 256u << 20;
// A page decodes to 4 bytes a pixel: 4096 x 4096 is 64 MB, twice the side of any page we make.
constexpr long long kMaxPagePixels = 4096LL * 4096LL;

// Guards workHook, since an open on one thread can report work while another thread replaces the
// hook.
std::mutex workHookMutex;
Archive::WorkHook workHook;

// The hook runs with the mutex held, so once SetWorkHook returns the previous hook is no longer
// running. For the same reason a hook must not call SetWorkHook or open an archive itself: both
// would lock this mutex again on the same thread.
void ReportWork(std::string_view step, std::string_view archive, std::string_view asset) {
    std::lock_guard lock(workHookMutex);
    if (workHook) workHook(step, archive, asset);
}

struct ZipDiscard {
    // Read-only: discarding never rewrites the file.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

// Turns a bare libzip error code into text, for the cases where there is no open zip or file left
// to ask. The text belongs to the zip_error_t, so it is copied into a string before zip_error_fini
// releases it.
std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

bool IsJsonType(std::string_view type) {
    return type == "layout" || type == "data" || type == "manifest" || type == "skeleton";
}

// A type this function does not know gets the largest cap rather than a refusal, so a new asset
// type loads without a change here unless it needs a tighter limit.
zip_uint64_t EntryLimit(std::string_view type) {
    if (IsJsonType(type) || type == "text") return kMaxTextEntryBytes;
    if (type == "atlas") return kMaxPageEntryBytes;
    return kMaxEntryBytes;
}

// Reads one entry whole, checking its size against `limit` and its data (by reading to the end)
// against its size and CRC.
std::optional<std::vector<std::uint8_t>> ReadEntry(zip_t* archive, zip_uint64_t entry,
                                                   zip_uint64_t limit, std::string& error) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, entry, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = zip_strerror(archive);
        return std::nullopt;
    }
    // This must come before the vector below is sized. A text entry declaring 5242880 bytes is
    // over the 4194304 limit and is refused with nothing allocated; one of exactly 4194304 passes.
    if (st.size > limit) {
        error = "entry of " + std::to_string(st.size) + " bytes is too large (at most " +
                std::to_string(limit) + ")";
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive, entry, 0);
    if (!file) {
        error = zip_strerror(archive);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.size));
    zip_uint64_t total = 0;
    // Starts above zero so that an empty entry, which never enters the loop, still gets the
    // closing read that checks its end.
    zip_int64_t n = 1;
    // zip_fread may hand over less than was asked, so the loop continues from where the last read
    // stopped: a 10-byte entry may arrive as 6 and then 4. It ends when the buffer is full, at an
    // early end of data (n is 0) or on an error (n is negative).
    while (total < st.size && (n = zip_fread(file, bytes.data() + total, st.size - total)) > 0)
        total += static_cast<zip_uint64_t>(n);
    // One more read reaches the end of the stream, where libzip checks the CRC.
    std::uint8_t extra = 0;
    // Skipped after an early end or an error, so that n keeps the result that explains the
    // failure. On a good entry this read returns 0; a 1 means data beyond the declared size.
    if (n > 0) n = zip_fread(file, &extra, 1);
    if (total != st.size || n != 0) {
        // A read error is tested first because it can also leave total short, and libzip's own
        // reason says more than the byte count. The text has to be fetched before zip_fclose frees
        // the file.
        if (n < 0) {
            error = zip_file_strerror(file);
        } else if (total < st.size) {
            error = "entry data ends after " + std::to_string(total) + " of its " +
                    std::to_string(st.size) + " bytes";
        } else {
            error = "entry holds more than the " + std::to_string(st.size) + " bytes it declares";
        }
        zip_fclose(file);
        return std::nullopt;
    }
    // The file is gone after this call even when it fails, so the reason comes from the returned
    // code and not from zip_file_strerror.
    if (int code = zip_fclose(file); code != 0) {
        error = ZipErrorText(code);
        return std::nullopt;
    }
    return bytes;
}

// Puts the entry's name in front of whatever went wrong, and OpenFile then adds the archive path,
// giving for example "bad archive a.zip: index.json: the index is not valid JSON".
bool ReadIndex(zip_t* archive, ArchiveIndex& index, std::string& error) {
    zip_int64_t entry = zip_name_locate(archive, ArchiveFormat::kIndexEntry, 0);
    if (entry < 0) {
        error = std::string("no ") + ArchiveFormat::kIndexEntry;
        return false;
    }
    auto bytes = ReadEntry(archive, static_cast<zip_uint64_t>(entry), kMaxTextEntryBytes, error);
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

// Appends one zip position per asset in index order, so `out` must start empty for the positions
// to line up with index.assets(). The first missing entry fails the whole archive. Two assets may
// name the same entry; each then gets its own position in `out` and its own copy of the data.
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

// Needs c.bytes to be set. It leaves either width, height and rgba filled or a non-empty
// decodeError, and PageTexture relies on that to tell the two apart. Nothing is logged here
// because this runs on the opening thread.
void Archive::DecodePage(const std::string& path, const ArchiveAsset& asset, Content& c) {
    const std::vector<std::uint8_t>& png = *c.bytes;
    const std::string where = "texture: " + path + ":" + asset.entry;
    // The entry cap keeps the size within an int.
    const int size = static_cast<int>(png.size());
    int w = 0, h = 0, channels = 0;
    // The header gives the size, so a page that would decode to too much memory is refused
    // before a pixel is decoded.
    if (png.empty() || stbi_info_from_memory(png.data(), size, &w, &h, &channels) != 1) {
        c.decodeError = where + " is not a readable PNG (" +
                        (png.empty() ? "empty" : stbi_failure_reason()) + ")";
        return;
    }
    // Widened before multiplying: 65536 x 65536 is 4294967296, which does not fit a 32-bit int. A
    // page of exactly 4096 x 4096 gives 16777216 and is still accepted.
    if (static_cast<long long>(w) * h > kMaxPagePixels) {
        c.decodeError = where + " is " + std::to_string(w) + " x " + std::to_string(h) +
                        " pixels, more than the " + std::to_string(kMaxPagePixels) +
                        " a page may have";
        return;
    }
    // The final 4 makes stb_image return four channels whatever the PNG holds, which is what the w
    // * h * 4 copy below counts on: a 2 x 2 page gives 16 bytes.
    stbi_uc* pixels = stbi_load_from_memory(png.data(), size, &w, &h, &channels, 4);
    // Reported before the result is checked, so a failed decode counts as work too.
    ReportWork("png", path, asset.name);
    if (!pixels) {
        c.decodeError = where + " is not a readable PNG (" + stbi_failure_reason() + ")";
        return;
    }
    c.width = w;
    c.height = h;
    c.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
}

// Everything costly about an asset happens here, on the opening thread, so that loading it later
// on the main thread is only bookkeeping. A fault is kept with its asset and logged when that
// asset is loaded, which is on the main thread, in the frame that asks for it.
std::vector<Archive::Content> Archive::ReadContents(zip* archive, const std::string& path,
                                                    const ArchiveIndex& index,
                                                    const std::vector<std::uint64_t>& entries) {
    // Sized up front, so an asset that fails still occupies its slot and the assets after it keep
    // their positions.
    std::vector<Content> contents(index.assets().size());
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const ArchiveAsset& asset = index.assets()[i];
        Content& c = contents[i];
        c.bytes = ReadEntry(archive, entries[i], EntryLimit(asset.type), c.readError);
        // The reason is already in c.readError, and the remaining assets are still read.
        if (!c.bytes) continue;
        // A page that lists no sprites is not decoded, since no sprite could ever ask for its
        // texture. Its raw bytes stay available through ReadBytes.
        if (asset.type == "atlas" && !asset.sprites.empty()) {
            DecodePage(path, asset, c);
        } else if (IsJsonType(asset.type)) {
            std::string_view text(reinterpret_cast<const char*>(c.bytes->data()), c.bytes->size());
            // The document is stored whether or not the text parsed, so a null json pointer never
            // stands for a syntax error; the caller asks the document itself.
            c.json = std::make_shared<const JsonDocument>(JsonDocument::Parse(text));
            ReportWork("json", path, asset.name);
        }
    }
    return contents;
}

// Waits for a hook call in progress before replacing it. An empty hook turns reporting off.
void Archive::SetWorkHook(WorkHook hook) {
    std::lock_guard lock(workHookMutex);
    workHook = std::move(hook);
}

std::shared_ptr<Archive> Archive::OpenFile(const std::string& path, std::string& error) {
    int code = 0;
    // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive and fail the open if
    // they do not hold. When the open fails there is no zip to query, so the reason travels
    // through `code`.
    ZipHandle archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        error = "cannot open archive " + path + ": " + ZipErrorText(code);
        return nullptr;
    }
    ArchiveIndex index;
    std::vector<std::uint64_t> entries;
    // The order matters: LocateEntries walks the assets that ReadIndex has just filled in, and the
    // || skips it when the index failed.
    if (!ReadIndex(archive.get(), index, error) ||
        !LocateEntries(archive.get(), index, entries, error)) {
        error = "bad archive " + path + ": " + error;
        return nullptr;
    }
    // Takes no `error`, because from here on a fault belongs to a single asset and no longer stops
    // the archive from opening.
    std::vector<Content> contents = ReadContents(archive.get(), path, index, entries);
    // The constructor is private, which rules out std::make_shared. The contents own their data,
    // so the zip can be discarded as this function returns.
    return std::shared_ptr<Archive>(new Archive(path, std::move(index), std::move(contents)));
}

// `contents` must have one element per asset of `index`, in the same order; the load methods use
// one position for both without checking.
Archive::Archive(std::string path, ArchiveIndex index, std::vector<Content> contents)
    : path_(std::move(path)), index_(std::move(index)), contents_(std::move(contents)) {}

// After this contents_ has no elements, so any method that indexes it must pass CheckOpen first.
// Textures and documents already handed out survive through their shared pointers, and a second
// call changes nothing.
void Archive::Close() {
    open_ = false;
    contents_.clear();
}

std::string Archive::AssetType(std::string_view name) const {
    const ArchiveAsset* asset = index_.Find(name);
    return asset ? asset->type : std::string();
}

bool Archive::CheckOpen(std::string_view what) const {
    if (open_) return true;
    Log::Warning("archive " + path_ + " is closed; cannot load " + std::string(what));
    return false;
}

bool Archive::CheckRead(std::size_t asset) {
    Content& c = contents_[asset];
    if (c.bytes) return true;
    // Every sprite of a damaged page asks again; the fault is one, and so is its line.
    if (!c.faultLogged) {
        Log::Error("archive " + path_ + ": cannot read \"" + index_.assets()[asset].entry +
                   "\": " + c.readError);
        c.faultLogged = true;
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> Archive::ReadBytes(std::string_view assetName) {
    if (!CheckOpen(assetName)) return std::nullopt;
    const ArchiveAsset* asset = index_.Find(assetName);
    if (!asset) {
        Log::Warning("archive " + path_ + " has no asset \"" + std::string(assetName) + "\"");
        return std::nullopt;
    }
    // Find returns a pointer into the index's own vector, so subtracting the start of that vector
    // gives the asset's position: the third asset gives 2, and contents_[2] is its content.
    std::size_t i = static_cast<std::size_t>(asset - index_.assets().data());
    if (!CheckRead(i)) return std::nullopt;
    // Hands out a copy, so the caller can change it without affecting later loads.
    return contents_[i].bytes;
}

std::shared_ptr<const JsonDocument> Archive::LoadJson(std::string_view assetName) {
    if (!CheckOpen(assetName)) return nullptr;
    const ArchiveAsset* asset = index_.Find(assetName);
    if (!asset) {
        Log::Warning("archive " + path_ + " has no asset \"" + std::string(assetName) + "\"");
        return nullptr;
    }
    if (!IsJsonType(asset->type)) {
        Log::Warning("archive " + path_ + ": asset \"" + asset->name + "\" is of type \"" +
                     asset->type + "\", not JSON");
        return nullptr;
    }
    std::size_t i = static_cast<std::size_t>(asset - index_.assets().data());
    return CheckRead(i) ? contents_[i].json : nullptr;
}

std::shared_ptr<const JsonDocument> Archive::LoadJson(std::string_view assetName,
                                                      std::string_view type) {
    const ArchiveAsset* asset = index_.Find(assetName);
    // Only a JSON asset of the wrong JSON type is refused here. A closed archive, an unknown name
    // or an asset that is not JSON falls through to the other overload, which logs it, so each
    // failure gives a single line.
    if (open_ && asset && IsJsonType(asset->type) && asset->type != type) {
        Log::Warning("archive " + path_ + ": asset \"" + asset->name + "\" is of type \"" +
                     asset->type + "\", not \"" + std::string(type) + "\"");
        return nullptr;
    }
    return LoadJson(assetName);
}

std::shared_ptr<Texture> Archive::PageTexture(std::size_t asset) {
    Content& c = contents_[asset];
    if (c.page) return c.page;
    if (!CheckRead(asset)) return nullptr;
    if (!c.decodeError.empty()) {
        if (!c.faultLogged) Log::Error(c.decodeError);
        c.faultLogged = true;
        return nullptr;
    }
    // No copy: the pixels move into the texture, which this archive then keeps for every load.
    // The asset compiler bled the page's clear texels already.
    c.page = Texture::FromRgba(c.width, c.height, std::move(c.rgba), Texture::TexelEdges::Bled);
    return c.page;
}

std::shared_ptr<const Sprite> Archive::MakeSprite(const ArchiveSpriteRect& rect,
                                                  const std::shared_ptr<Texture>& page,
                                                  const ArchiveAsset& asset) const {
    const PixelRect& r = rect.rect;
    // Tested here and not when the index is parsed, because the page's size is known only from its
    // PNG. On a 256-pixel-wide page, x 192 with width 64 ends at 256 and fits; x 193 does not.
    // ParseSprite has already ruled out negative positions and empty rectangles.
    if (r.x + r.width > page->width() || r.y + r.height > page->height()) {
        Log::Error("archive " + path_ + ": sprite \"" + rect.name + "\" lies outside page \"" +
                   asset.name + "\"");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = rect.name;
    // The sprite shares ownership of the page, which keeps the texture alive after Close.
    sprite->texture = page;
    sprite->rect = r;
    sprite->pivot = rect.pivot;
    return sprite;
}

// Makes new Sprite objects on each call, though sprites of one page share its texture. A page that
// cannot be used is skipped with its sprites, and a rectangle outside its page drops only that
// sprite.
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
            // The first match settles the result. If its page is broken or its rectangle does not
            // fit, the answer is null even when a later page has a sprite of the same name.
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
        // CheckRead comes first because `bytes` is empty for an entry that failed to read, and
        // dereferencing it would be undefined.
        if (CheckRead(i)) texts.push_back({assets[i].name, *contents_[i].bytes});
    }
    return texts;
}

}  // namespace Engine
