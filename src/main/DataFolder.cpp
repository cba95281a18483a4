/*
 * Returns a given folder unchecked; otherwise /opt/bin/plinky yields /opt/data, and an unreadable
 * executable link yields the relative "data".
 */
#include "main/DataFolder.h"

#include <filesystem>
#include <system_error>

namespace Plinky {

std::string FindDataFolder(const std::string& given) {
    if (!given.empty()) return given;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "data";
    return (exe.parent_path().parent_path() / "data").string();
}

}  // namespace Plinky
