#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

class Archive;

// The dependency manifest of all archives: for each archive's relative path, every archive it
// needs, directly or not, dependencies first (format in ArchiveFormat.h).
class Manifest {
  public:
    // Null, with the reason in `error`, for bad JSON, a wrong shape or an unsafe archive path.
    static std::optional<Manifest> Parse(std::string_view json, std::string& error);
    // The same from parsed JSON: null, with the reason in `error`, for a wrong shape or an unsafe
    // archive path.
    static std::optional<Manifest> FromJson(const nlohmann::json& root, std::string& error);
    // The archive's manifest asset, parsed when the archive opened; null and one log line when
    // it has none or it is bad.
    static std::optional<Manifest> FromArchive(Archive& archive);

    // The stored list, in order; empty for a path the manifest does not know.
    std::vector<std::string> GetAllDependencies(std::string_view relativePath) const;
    // Every archive path the manifest knows, with its dependencies.
    const std::map<std::string, std::vector<std::string>, std::less<>>& archives() const {
        return archives_;
    }

  private:
    std::map<std::string, std::vector<std::string>, std::less<>> archives_;
};

}  // namespace Engine
