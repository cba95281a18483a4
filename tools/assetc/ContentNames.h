#pragma once

#include <filesystem>
#include <string>

namespace Assetc {

// Names taken from content file and folder names.
class ContentNames {
  public:
    // Lower-cased file or folder name usable in an archive path: letters, digits, "_" and "-".
    // Throws BuildError naming `source` otherwise.
    static std::string ArchivePart(const std::filesystem::path& source, const std::string& name);
    // An asset or sprite name: letters, digits, "_", "-" and "." (no separators of any kind).
    static std::string AssetName(const std::filesystem::path& source, const std::string& name);
};

}  // namespace Assetc
