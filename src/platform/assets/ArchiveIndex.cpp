/*
 * Turns the text of an archive's index into a list of checked assets, and finds assets in it by
 * name. Parse hands the JSON root to ParseRoot, which calls ParseAsset for each list element,
 * which in turn calls ParseSprites and ParseSprite. Each level returns false at the first fault,
 * with the reason in `error`, so one bad sprite rejects the whole index. Values are range-checked
 * here so that later code can do arithmetic on rectangles without checking for overflow.
 */
#include "platform/assets/ArchiveIndex.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/assets/ArchiveFormat.h"
#include "platform/assets/EntryName.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

// Large enough for any page, small enough that x + w cannot overflow an int.
constexpr long long kMaxPixels = 1 << 24;
// Pivots may sit outside their rectangle, but must stay well inside float range.
constexpr double kMaxPivot = 1.0e6;

// Treats a missing key, a value that is not a string and an empty string alike. In the last case
// `out` has already been overwritten, so it means nothing after a false result.
bool ReadString(const Json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return !out.empty();
}

// Accepts whole numbers from `min` to 16777216 inclusive. A value written as 1.0 is a float to the
// JSON library and is refused.
bool ReadInt(const Json& object, const char* key, long long min, int& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return false;
    // Tested while still unsigned: 18446744073709551615 would turn into -1 as a long long, so the
    // signed range test below would not see its real size.
    if (it->is_number_unsigned() && it->get<unsigned long long>() > kMaxPixels) return false;
    long long v = it->get<long long>();
    if (v < min || v > kMaxPixels) return false;
    out = static_cast<int>(v);
    return true;
}

// The pivot is required: a sprite without one is refused and does not fall back to the default in
// ArchiveSpriteRect. Integers are accepted as well as fractions.
bool ReadPivot(const Json& object, Vec2& out) {
    auto it = object.find("pivot");
    if (it == object.end() || !it->is_array() || it->size() != 2) return false;
    double xy[2];
    for (std::size_t i = 0; i < 2; ++i) {
        const Json& v = (*it)[i];
        if (!v.is_number()) return false;
        xy[i] = v.get<double>();
        if (!std::isfinite(xy[i]) || std::fabs(xy[i]) > kMaxPivot) return false;
    }
    out = {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
    return true;
}

bool ParseSprite(const Json& j, ArchiveSpriteRect& out, std::string& error) {
    if (!j.is_object() || !ReadString(j, "name", out.name)) {
        error = "a sprite without a name";
        return false;
    }
    PixelRect& r = out.rect;
    // Positions may be 0 but sizes start at 1, so an empty rectangle never gets through. Whether
    // the rectangle fits its page is left to Archive::MakeSprite, which knows the page's size.
    if (!ReadInt(j, "x", 0, r.x) || !ReadInt(j, "y", 0, r.y) || !ReadInt(j, "w", 1, r.width) ||
        !ReadInt(j, "h", 1, r.height)) {
        error = "sprite \"" + out.name + "\" has no valid x, y, w, h";
        return false;
    }
    if (!ReadPivot(j, out.pivot)) {
        error = "sprite \"" + out.name + "\" has no valid pivot [x, y]";
        return false;
    }
    return true;
}

bool ParseSprites(const Json& j, ArchiveAsset& asset, std::string& error) {
    auto it = j.find("sprites");
    if (it == j.end()) return true;  // a page may hold no sprites yet
    if (!it->is_array()) {
        error = "atlas \"" + asset.name + "\": \"sprites\" is not an array";
        return false;
    }
    for (const Json& s : *it) {
        ArchiveSpriteRect rect;
        if (!ParseSprite(s, rect, error)) {
            error = "atlas \"" + asset.name + "\": " + error;
            return false;
        }
        // Repeated sprite names are not refused, and list order is kept, so Archive::LoadSprite
        // finds the earliest one.
        asset.sprites.push_back(std::move(rect));
    }
    return true;
}

// `position` counts from 0 and identifies the asset in messages until its name has been read.
bool ParseAsset(const Json& j, std::size_t position, ArchiveAsset& out, std::string& error) {
    const std::string where = "asset " + std::to_string(position);
    if (!j.is_object()) {
        error = where + " is not an object";
        return false;
    }
    if (!ReadString(j, "name", out.name) || !ReadString(j, "type", out.type) ||
        !ReadString(j, "entry", out.entry)) {
        error = where + " needs a non-empty \"name\", \"type\" and \"entry\"";
        return false;
    }
    std::string why;
    if (!EntryName::IsSafe(out.entry, why)) {
        error = "asset \"" + out.name + "\": entry name " + why;
        return false;
    }
    // The presence of the key is enough to refuse, even with an empty array. ParseSprites can then
    // run for every type, since for anything but an atlas it finds no key and returns at once.
    if (j.contains("sprites") && out.type != "atlas") {
        error = "asset \"" + out.name + "\" has sprites but is not an atlas";
        return false;
    }
    return ParseSprites(j, out, error);
}

bool ParseRoot(const Json& root, std::vector<ArchiveAsset>& assets, std::string& error) {
    if (!root.is_object()) {
        error = "the index is not a JSON object";
        return false;
    }
    auto format = root.find("format");
    if (format == root.end() || !format->is_number_integer() ||
        format->get<long long>() != ArchiveFormat::kVersion) {
        error = "the index is not format " + std::to_string(ArchiveFormat::kVersion);
        return false;
    }
    auto list = root.find("assets");
    if (list == root.end() || !list->is_array()) {
        error = "the index has no \"assets\" array";
        return false;
    }
    std::set<std::string, std::less<>> names;
    for (const Json& j : *list) {
        ArchiveAsset asset;
        // assets.size() is this element's position in the list, because each earlier element was
        // either added or ended the parse.
        if (!ParseAsset(j, assets.size(), asset, error)) return false;
        // Has to run before the move below, which empties asset.name. The set keeps its own copy
        // of the name.
        if (!names.insert(asset.name).second) {
            error = "asset name \"" + asset.name + "\" appears twice";
            return false;
        }
        assets.push_back(std::move(asset));
    }
    return true;
}

}  // namespace

// Clears `out` first and fills it only after the last check, so a failed parse leaves it empty and
// never half filled. `error` is not touched on success.
bool ArchiveIndex::Parse(std::string_view json, ArchiveIndex& out, std::string& error) {
    out.assets_.clear();
    // With exceptions turned off, a syntax error gives a discarded value, which must be tested for
    // before the root is used.
    Json root = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        error = "the index is not valid JSON";
        return false;
    }
    std::vector<ArchiveAsset> assets;
    if (!ParseRoot(root, assets, error)) return false;
    out.assets_ = std::move(assets);
    return true;
}

// A linear search with exact, case-sensitive comparison. The pointer refers to an element of
// assets_, which Archive uses to work out the position, and it is valid only until this index is
// parsed into again or destroyed.
const ArchiveAsset* ArchiveIndex::Find(std::string_view name) const {
    for (const ArchiveAsset& a : assets_)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace Engine
