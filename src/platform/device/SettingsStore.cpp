#include "platform/device/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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
    // The encoding is itself the test: dump() is strict by default and throws on a bad byte.
    try {
        (void)Json(std::string(text)).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "something else";
}

enum class ReadResult { Ok, Failed, NotRegular };

// Reads the whole file into `text`. Failed leaves errno set; NotRegular puts what the path is
// in `kind`. Opened without blocking and checked before the first read, so a FIFO never waits
// for a writer.
ReadResult ReadAll(const std::string& path, std::string& text, const char*& kind) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ReadResult::Failed;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        // close() may overwrite errno, so the cause is kept across it for the caller.
        int error = errno;
        close(fd);
        errno = error;
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        kind = KindOf(st.st_mode);
        return ReadResult::NotRegular;
    }
    char buffer[8192];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        // A signal interrupted the call before any data arrived, so this is not a failure and the
        // read is repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            close(fd);
            errno = error;
            return ReadResult::Failed;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return ReadResult::Ok;
}

// Parses text, or sets tooDeep and gives up on what lies below kMaxNesting. nlohmann's parser
// keeps its own stack, so the depth of the text costs no stack here; the limit is for the writer.
Json ParseFlat(const std::string& text, bool& tooDeep) {
    tooDeep = false;
    // An opening event reports how many containers already surround it. The root arrives with
    // depth 0 and the eighth level with 7, which passes; a ninth arrives with 8 and sets tooDeep.
    // From then on every event is turned down.
    auto limit = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= SettingsStore::kMaxNesting) tooDeep = true;
        return !tooDeep;
    };
    // With exceptions off, invalid text comes back as a discarded value, which Load checks for.
    return Json::parse(text, limit, /*allow_exceptions=*/false);
}

// write() may accept less than it was given, so the loop continues from what is done: if 4096 of
// 10000 bytes were taken, the next call starts at offset 4096.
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

// A bare file name has no parent path and means the current folder: "a.json" gives "." and
// "x/a.json" gives "x".
std::string FolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX

// True for `settings.json.tmp-Ab3xYz` beside `settings.json`: the names WriteFile makes.
bool IsOwnTempName(std::string_view name, std::string_view settingsName) {
    if (name.size() != settingsName.size() + kTempInfix.size() + kTempSuffixLength) return false;
    if (!name.starts_with(settingsName) ||
        name.substr(settingsName.size(), kTempInfix.size()) != kTempInfix)
        return false;
    for (char c : name.substr(name.size() - kTempSuffixLength))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

enum class StaleResult { Removed, Kept, Failed };

// A save holds a lock on its temporary file until the rename, so one that can be locked was
// left by a save that never finished: its process is gone.
StaleResult RemoveIfStale(const std::string& file) {
    int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return StaleResult::Kept;  // a link, or gone already
    struct stat st {};
    StaleResult result = StaleResult::Kept;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
        result = unlink(file.c_str()) == 0 || errno == ENOENT ? StaleResult::Removed
                                                              : StaleResult::Failed;
    int error = errno;
    close(fd);
    errno = error;
    return result;
}

struct SharedState {
    SettingsStore store;
    // Kept apart from the path, because a store opened on an empty path counts as opened too.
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
    RemoveStaleTemps();
}

void SettingsStore::RemoveStaleTemps() const {
    if (path.empty()) return;
    const std::string settingsName = std::filesystem::path(path).filename().string();
    std::error_code error;
    std::filesystem::directory_iterator it(FolderOf(path), error);
    if (error) return;  // no folder yet: nothing was ever saved there
    int removed = 0;
    std::string failure;
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (!IsOwnTempName(it->path().filename().string(), settingsName)) continue;
        StaleResult result = RemoveIfStale(it->path().string());
        if (result == StaleResult::Removed) ++removed;
        if (result == StaleResult::Failed && failure.empty())
            failure = it->path().string() + ": " + ErrnoText(errno);
    }
    if (removed > 0) {
        Log::Info("Settings: removed " + std::to_string(removed) + " temporary file" +
                  (removed == 1 ? "" : "s") + " beside " + path +
                  " left by saves that did not finish");
    }
    if (!failure.empty())
        Log::Warning("Settings: a temporary file left by an unfinished save cannot be removed (" +
                     failure + ")");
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
    // Without this, the next Shared() call would reopen the store on the default path.
    state.opened = true;
}

std::string SettingsStore::DefaultPath() {
    std::string folder = XdgPaths::ConfigHome();
    return folder.empty() ? std::string() : folder + "/settings.json";
}

Json SettingsStore::Load() {
    // A refusal belongs to one file, so it must not carry over to the next path opened.
    refused = false;
    if (path.empty()) return Json::object();
    std::string text;
    const char* kind = "";
    ReadResult read = ReadAll(path, text, kind);
    if (read == ReadResult::Failed) {
        int error = errno;
        // ENOTDIR: a file stands where a folder should be; no settings file exists either way,
        // and the first save reports why it cannot make one.
        if (error != ENOENT && error != ENOTDIR) {
            Log::Warning("Settings file " + path + " cannot be read (" + ErrnoText(error) +
                         "); starting without settings");
        }
        return Json::object();
    }
    bool tooDeep = false;
    Json parsed;
    // For a path that is not a regular file, parsed stays null; the branch below returns before
    // anything looks at it.
    if (read == ReadResult::Ok) parsed = ParseFlat(text, tooDeep);
    if (read == ReadResult::NotRegular || tooDeep) {
        const std::string why = read == ReadResult::NotRegular
                                    ? std::string("is ") + kind + ", not a regular file"
                                    : "nests deeper than " + std::to_string(kMaxNesting) +
                                          " levels, more than flat settings ever need";
        Log::Warning("Settings file " + path + " " + why +
                     "; starting without settings, keeping them in memory and leaving the file "
                     "as it is");
        refused = true;
        failureLogged = true;  // the line above says why every save will fail
        return Json::object();
    }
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
    // The pointer leads into values, so use it before the next change to the store.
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
    // Widening to double is exact, so GetFloat gets the same float back: 0.1f is written as
    // 0.10000000149011612. A whole number such as 2.0f is written as 2.0 and so still parses as a
    // float.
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
        // Compared before the cast: 2147483647 is returned, while 2147483648 gives the fallback.
        return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(number)
                   : fallback;
    }
    // Negative numbers from the file arrive here, and so does what SetInt stored during this run,
    // which is held as signed even when positive.
    auto number = found->get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()
               ? static_cast<int>(number)
               : fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
    const Json* found = Find(key);
    if (found == nullptr || !found->is_number_float()) return fallback;
    auto number = found->get<double>();
    // A double can be finite and still too large for a float, such as 1e39. Converting it would be
    // undefined, so the range is checked first.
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
    // An absent key leaves nothing to write, so this succeeds even in a store that cannot save.
    if (values.erase(std::string(key)) == 0) return true;
    return Save();
}

bool SettingsStore::Save() {
    if (path.empty()) return Failed("Settings are not bound to a file; keeping them in memory");
    // Has to precede WriteFile, whose rename would replace the refused file.
    if (refused) {
        return Failed("Settings file " + path +
                      " was refused when read and is left as it is; keeping settings in memory");
    }
    std::string folder = FolderOf(path);
    if (!XdgPaths::EnsureFolder(folder)) {
        // Taken at once, since building the message could change errno.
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
    // Held until the rename, so a store opening meanwhile knows this file is not stale. Should
    // it be removed in the moment before the lock, the rename fails and the save with it.
    flock(fd, LOCK_EX);

    auto fail = [&](const std::string& step) {
        std::string why = ErrnoText(errno);
        why = step + ": " + why;
        if (fd >= 0) close(fd);
        unlink(temp.data());
        return why;
    };
    if (!WriteAll(fd, text)) return fail("write");
    if (fsync(fd) != 0) return fail("sync");
    if (beforeRename && !beforeRename()) {
        errno = EIO;
        return fail("before rename");
    }
    if (rename(temp.data(), path.c_str()) != 0) return fail("rename");
    // The data is synced, so closing has nothing left to report; it also drops the lock.
    close(fd);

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

// The result is false in every case, so Save can report and return in one statement.
bool SettingsStore::Failed(const std::string& why) {
    if (!failureLogged) Log::Error(why);
    failureLogged = true;
    return false;
}

}  // namespace Engine
