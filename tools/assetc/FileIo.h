#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Assetc {

using Bytes = std::vector<std::uint8_t>;

// Small file helpers; every failure is a BuildError naming the file.
class FileIo {
  public:
    static Bytes Read(const std::filesystem::path& file);
    static std::string ReadText(const std::filesystem::path& file);
    // Writes through a temporary file and a rename, so a reader never sees half a file. A file
    // that already holds these bytes is left alone (its time stamp too).
    static void Write(const std::filesystem::path& file, const Bytes& bytes);
    // Regular files of a folder, sorted by name, hidden files (".gitkeep") skipped. A subfolder
    // is an error unless allowFolders.
    static std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir,
                                                        bool allowFolders = false);
    // Subfolders of a folder, sorted by name.
    static std::vector<std::filesystem::path> ListFolders(const std::filesystem::path& dir);
    // 64-bit FNV-1a, for the bookkeeping in the work folder.
    static std::uint64_t Hash(const Bytes& bytes);
};

}  // namespace Assetc
