#include "platform/device/XdgPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace Engine {
namespace {

constexpr const char* kAppFolder = "/plinky";

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::string WithoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

// A relative $HOME would scatter files wherever the app was started, so it counts as unset and
// the password database answers instead.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return WithoutTrailingSlashes(home);
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    if (!IsAbsolute(found->pw_dir)) return {};
    return WithoutTrailingSlashes(found->pw_dir);
}

// The XDG rules say a relative value is invalid and must be ignored.
std::string BaseFolder(const char* variable, const char* homeRelative) {
    const char* value = std::getenv(variable);
    if (IsAbsolute(value)) return WithoutTrailingSlashes(value) + kAppFolder;
    std::string home = HomeFolder();
    if (home.empty()) return {};
    return home + homeRelative + kAppFolder;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeOne(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) return true;
    // Someone else may have made it meanwhile; only a folder counts.
    if (errno != EEXIST) return false;
    if (IsFolder(path)) return true;
    errno = ENOTDIR;
    return false;
}

}  // namespace

std::string XdgPaths::StateHome() {
    return BaseFolder("XDG_STATE_HOME", "/.local/state");
}

std::string XdgPaths::ConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", "/.config");
}

bool XdgPaths::EnsureFolder(const std::string& path) {
    if (path.empty()) return false;
    if (IsFolder(path)) return true;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (prefix.back() == '/') continue;  // doubled slashes
        if (!IsFolder(prefix) && !MakeOne(prefix)) return false;
    }
    return IsFolder(path) || MakeOne(path);
}

}  // namespace Engine
