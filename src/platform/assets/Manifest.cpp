/*
 * Turns a JSON "archives" object into a map from archive path to dependency list. Parse starts
 * from text and FromArchive from an asset of an open archive, and both hand the parsed JSON to
 * FromJson. There each path, key or dependency, is checked before the manifest is returned, and
 * the first bad one ends the work, so callers get a whole manifest or none. Parse and FromJson
 * leave the reason in error, while FromArchive writes its own to the log.
 */
#include "platform/assets/Manifest.h"

#include <nlohmann/json.hpp>

#include "platform/assets/Archive.h"
#include "platform/assets/EntryName.h"
#include "platform/device/Log.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

// Archive paths become file paths under the data folder, so they get the entry-name check.
bool CheckPath(const std::string& path, std::string& error) {
    std::string why;
    if (EntryName::IsSafe(path, why)) return true;
    error = "archive path \"" + path + "\" " + why;
    return false;
}

// An empty array is valid and means no dependencies. On failure out may already hold some entries;
// FromJson then throws the list away.
bool ParseDependencies(const std::string& archive, const Json& list, std::vector<std::string>& out,
                       std::string& error) {
    if (!list.is_array()) {
        error = "the dependencies of \"" + archive + "\" are not an array";
        return false;
    }
    for (const Json& dependency : list) {
        if (!dependency.is_string()) {
            error = "a dependency of \"" + archive + "\" is not a string";
            return false;
        }
        out.push_back(dependency.get<std::string>());
        if (!CheckPath(out.back(), error)) return false;
    }
    return true;
}

// Gives the first asset of type "manifest". The pointer leads into the archive's own index, so the
// caller does not own it.
const ArchiveAsset* FindManifestAsset(const Archive& archive) {
    for (const ArchiveAsset& asset : archive.index().assets())
        if (asset.type == "manifest") return &asset;
    return nullptr;
}

}  // namespace

std::optional<Manifest> Manifest::Parse(std::string_view json, std::string& error) {
    // With exceptions off, bad text comes back as a discarded value, which is why is_discarded is
    // tested before anything else.
    Json root = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        error = "the manifest is not valid JSON";
        return std::nullopt;
    }
    return FromJson(root, error);
}

std::optional<Manifest> Manifest::FromJson(const Json& root, std::string& error) {
    auto archives = root.is_object() ? root.find("archives") : root.end();
    // The order of these tests matters: archives is dereferenced only after it is known not to be
    // the end iterator.
    if (!root.is_object() || archives == root.end() || !archives->is_object()) {
        error = "the manifest has no \"archives\" object";
        return std::nullopt;
    }
    Manifest manifest;
    for (const auto& [path, list] : archives->items()) {
        if (!CheckPath(path, error)) return std::nullopt;
        std::vector<std::string> dependencies;
        if (!ParseDependencies(path, list, dependencies, error)) return std::nullopt;
        manifest.archives_.emplace(path, std::move(dependencies));
    }
    return manifest;
}

std::optional<Manifest> Manifest::FromArchive(Archive& archive) {
    const ArchiveAsset* asset = FindManifestAsset(archive);
    if (!asset) {
        Log::Error("archive " + archive.path() + " holds no manifest");
        return std::nullopt;
    }
    auto json = archive.LoadJson(asset->name);
    if (!json) return std::nullopt;  // LoadJson has said why
    // Preset for the case where json->ok() is false and FromJson never runs; when FromJson does
    // fail, it overwrites this text with its own reason.
    std::string error = "the manifest is not valid JSON";
    std::optional<Manifest> manifest;
    if (json->ok()) manifest = FromJson(json->root, error);
    if (!manifest) Log::Error("archive " + archive.path() + ": " + error);
    return manifest;
}

// A plain lookup that follows no chains: the stored list is returned as a copy. The map's
// std::less<> lets a string_view be searched without making a string.
std::vector<std::string> Manifest::GetAllDependencies(std::string_view relativePath) const {
    auto it = archives_.find(relativePath);
    return it == archives_.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace Engine
