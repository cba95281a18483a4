#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "assetc/FileIo.h"

namespace Assetc {

// Everything a build makes, held in memory until every source has compiled, so a broken file
// leaves the data folder as it was.
class BuildOutput {
  public:
    // An archive at its relative path under the data folder, with the archives it needs
    // directly. `source` is named if another source already made an archive of that name.
    void AddArchive(const std::string& path, Bytes bytes, std::vector<std::string> dependencies,
                    const std::filesystem::path& source);
    bool HasArchive(const std::string& path) const { return archives_.count(path) != 0; }
    const std::map<std::string, Bytes>& archives() const { return archives_; }
    const std::map<std::string, std::vector<std::string>>& dependencies() const {
        return dependencies_;
    }

    // Bookkeeping for the work folder: intermediate pictures, scene trees.
    void AddWorkFile(const std::string& path, Bytes bytes) { workFiles_[path] = std::move(bytes); }
    const std::map<std::string, Bytes>& workFiles() const { return workFiles_; }

    // What layouts may refer to: sprite and skeleton names per sprite archive, scene trees by
    // "<sheet>/<file name>".
    std::map<std::string, std::set<std::string>> sprites;
    std::map<std::string, std::set<std::string>> skeletons;
    std::map<std::string, nlohmann::json> scenes;

  private:
    std::map<std::string, Bytes> archives_;
    std::map<std::string, std::vector<std::string>> dependencies_;
    std::map<std::string, std::filesystem::path> sources_;
    std::map<std::string, Bytes> workFiles_;
};

}  // namespace Assetc
