#pragma once

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace TestSupport {

// The temp folder "<prefix><pid>" of this process. A folder left there by an earlier process with
// the same id holds older content, so the first call for a prefix empties it.
inline std::filesystem::path ProcessScratch(const std::string& prefix) {
    static std::set<std::string> emptied;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()));
    if (emptied.insert(prefix).second) std::filesystem::remove_all(dir);
    return dir;
}

}  // namespace TestSupport
