#include "platform/device/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/device/Log.h"
#include "platform/device/XdgPaths.h"

namespace Engine {
namespace {

using Json = nlohmann::json;

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// dump() throws on invalid UTF-8; one such value stored would make every later save fail.
bool IsValidUtf8(std::string_view text) {
    try {
        (void)Json(std::string(text)).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

// Reads the whole file; nullopt with errno set when it cannot.
std::optional<std::string> ReadAll(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            close(fd);
            errno = error;
            return std::nullopt;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return text;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

struct SharedState {
    SettingsStore store;
    bool opened = false;
};

SharedState& TheShared() {
    static SharedState state;
    return state;
}

}  // namespace

SettingsStore::SettingsStore(std::string path) {
    Open(std::move(path));
}

void SettingsStore::Open(std::string newPath) {
    path = std::move(newPath);
    failureLogged = false;
    values = Load();
}

SettingsStore& SettingsStore::Shared() {
    SharedState& state = TheShared();
    if (!state.opened) {
        state.store.Open(DefaultPath());
        state.opened = true;
    }
    return state.store;
}

void SettingsStore::SetSharedPathForTests(std::string newPath) {
    SharedState& state = TheShared();
    state.store.Open(std::move(newPath));
    state.opened = true;
}

std::string SettingsStore::DefaultPath() {
    std::string folder = XdgPaths::ConfigHome();
    return folder.empty() ? std::string() : folder + "/settings.json";
}

Json SettingsStore::Load() const {
    if (path.empty()) return Json::object();
    std::optional<std::string> text = ReadAll(path);
    if (!text) {
        int error = errno;
        // ENOTDIR: a file stands where a folder should be; no settings file exists either way,
        // and the first save reports why it cannot make one.
        if (error != ENOENT && error != ENOTDIR) {
            Log::Warning("Settings file " + path + " cannot be read (" + ErrnoText(error) +
                         "); starting without settings");
        }
        return Json::object();
    }
    Json parsed = Json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Log::Warning("Settings file " + path + " is corrupt (" +
                     (parsed.is_discarded() ? "not valid JSON" : "not a JSON object") +
                     "); starting without settings");
        return Json::object();
    }
    return parsed;
}

const Json* SettingsStore::Find(std::string_view key) const {
    auto found = values.find(std::string(key));
    return found == values.end() ? nullptr : &*found;
}

bool SettingsStore::Set(std::string_view key, Json value) {
    if (!IsValidUtf8(key) || (value.is_string() && !IsValidUtf8(value.get_ref<std::string&>()))) {
        Log::Warning("Settings: refused a key or string that is not valid UTF-8");
        return false;
    }
    values[std::string(key)] = std::move(value);
    return Save();
}

bool SettingsStore::SetInt(std::string_view key, int value) {
    return Set(key, Json(value));
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity; the value would come back as null after a restart.
    if (!std::isfinite(value)) {
        Log::Warning("Settings: refused a float that is not finite for " + std::string(key));
        return false;
    }
    return Set(key, Json(static_cast<double>(value)));
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    return Set(key, Json(std::string(value)));
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
    const Json* found = Find(key);
    if (found == nullptr || !found->is_number_integer()) return fallback;
    // Non-negative numbers parse as unsigned; a hand-edited file may hold any size.
    if (found->is_number_unsigned()) {
        auto number = found->get<std::uint64_t>();
        return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(number)
                   : fallback;
    }
    auto number = found->get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()
               ? static_cast<int>(number)
               : fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
    const Json* found = Find(key);
    if (found == nullptr || !found->is_number_float()) return fallback;
    auto number = found->get<double>();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return fallback;
    return static_cast<float>(number);
}

std::string SettingsStore::GetString(std::string_view key, std::string fallback) const {
    const Json* found = Find(key);
    if (found == nullptr || !found->is_string()) return fallback;
    return found->get<std::string>();
}

bool SettingsStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

bool SettingsStore::DeleteKey(std::string_view key) {
    if (values.erase(std::string(key)) == 0) return true;
    return Save();
}

bool SettingsStore::Save() {
    if (path.empty()) return Failed("Settings are not bound to a file; keeping them in memory");
    std::string folder = FolderOf(path);
    if (!XdgPaths::EnsureFolder(folder)) {
        int error = errno;
        return Failed("Settings folder " + folder + " cannot be created (" + ErrnoText(error) +
                      "); keeping settings in memory");
    }
    std::string text;
    try {
        text = values.dump(2) + "\n";
    } catch (const Json::exception& error) {
        return Failed("Settings cannot be encoded (" + std::string(error.what()) + ")");
    }
    std::string why = WriteFile(text);
    if (!why.empty()) {
        return Failed("Settings file " + path + " cannot be written (" + why +
                      "); keeping settings in memory");
    }
    failureLogged = false;
    return true;
}

std::string SettingsStore::WriteFile(const std::string& text) const {
    // mkstemp makes a unique name, so two writers never share a temporary file.
    std::string tempName = path + ".tmp-XXXXXX";
    std::vector<char> temp(tempName.begin(), tempName.end());
    temp.push_back('\0');
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        std::string why = ErrnoText(errno);
        return "temporary file: " + why;
    }

    auto fail = [&](const std::string& step) {
        std::string why = ErrnoText(errno);
        why = step + ": " + why;
        if (fd >= 0) close(fd);
        unlink(temp.data());
        return why;
    };
    if (!WriteAll(fd, text)) return fail("write");
    if (fsync(fd) != 0) return fail("sync");
    int closed = close(fd);
    fd = -1;
    if (closed != 0) return fail("close");
    if (beforeRename && !beforeRename()) {
        errno = EIO;
        return fail("before rename");
    }
    if (rename(temp.data(), path.c_str()) != 0) return fail("rename");

    // The rename is only durable once the folder entry is on disk too.
    int folderFd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || (fsync(folderFd) != 0 && errno != EINVAL)) {
        // The new file is in place; only its survival of a power cut is uncertain.
        std::string why = ErrnoText(errno);
        Log::Warning("Settings folder of " + path + " cannot be synced (" + why + ")");
    }
    if (folderFd >= 0) close(folderFd);
    return {};
}

bool SettingsStore::Failed(const std::string& why) {
    if (!failureLogged) Log::Error(why);
    failureLogged = true;
    return false;
}

}  // namespace Engine
