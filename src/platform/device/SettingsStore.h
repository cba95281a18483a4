#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

// Persistent key-value settings (ints, floats and strings) kept as one JSON object in a file.
//
// Every Set and DeleteKey saves at once: the app writes rarely, and a value that was only in
// memory would be lost by the next crash. A save writes a fresh temporary file next to the real
// one, syncs it, renames it over the real file and syncs the folder, so the file on disk is
// always either the old or the new whole object. A save holds a lock on its temporary file
// until the rename; opening the store removes the temporary files beside it that nobody holds,
// which only a save killed before its rename leaves behind.
//
// Types are strict: a key read with another type than it was stored with (an int read as a
// float, a string read as an int, ...) answers the caller's default, the same as an absent key.
//
// A missing file is an empty store. An unreadable or corrupt file is an empty store too, with one
// log line; it stays on disk until the next successful save replaces it. A save that fails keeps
// every value in memory and logs one line; further failures stay quiet until a save succeeds.
//
// Some files are refused without being read through: anything that is not a regular file (a
// FIFO, which would block start-up waiting for a writer, a folder, a device) and JSON nested
// deeper than kMaxNesting levels, which the writer would have to recurse through. The store keeps
// flat key/value pairs, so a real settings file is one level deep, or two where another tool left
// a list. A refused file is an empty store with one log line and is never replaced, since the
// store could not read what it holds: values live in memory for the run and saves fail quietly.
// Main thread only.
class SettingsStore {
  public:
    // Containers nested in a settings file, its root object counted; a deeper file is refused.
    static constexpr int kMaxNesting = 8;

    // A store bound to no file: values live in memory and every save fails.
    SettingsStore() = default;
    explicit SettingsStore(std::string path);

    // Drops the current values and loads `path`. An empty path unbinds the store from any file.
    void Open(std::string path);
    const std::string& Path() const { return path; }

    // The app's store, opened on first use at XdgPaths::ConfigHome() + "/settings.json".
    static SettingsStore& Shared();
    // Reopens the shared store on `path` (empty: memory only) so tests never reach the real home.
    static void SetSharedPathForTests(std::string path);
    // The file Shared() opens when no test has redirected it; empty without a home folder.
    static std::string DefaultPath();

    // The Set functions and DeleteKey return true when the file now holds the change; on false
    // the change is still made in memory. Keys and strings must be valid UTF-8, which is what
    // JSON can hold; anything else is refused with a log line and changes nothing. Floats must
    // be finite for the same reason.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string fallback = {}) const;

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);

    // Writes every value to the file; false (and the values kept in memory) when that failed.
    bool Save();

    // Runs after the temporary file is written and synced, just before the rename; a hook that
    // returns false makes the save fail there. Lets tests crash or fail in the one window where
    // both files exist.
    void SetBeforeRenameHookForTests(std::function<bool()> hook) { beforeRename = std::move(hook); }

  private:
    // The object read from `path`; empty (with one log line) when it is unreadable, corrupt or
    // refused, and then `refused` says whether the file must be left alone.
    nlohmann::json Load();
    // Removes `<settings file>.tmp-XXXXXX` files beside the settings file that no save holds.
    void RemoveStaleTemps() const;
    // Stores `value` under `key` and saves; false without touching anything for bad UTF-8.
    bool Set(std::string_view key, nlohmann::json value);
    const nlohmann::json* Find(std::string_view key) const;
    // Returns the failure text, or an empty string on success.
    std::string WriteFile(const std::string& text) const;
    bool Failed(const std::string& why);

    std::string path;
    nlohmann::json values = nlohmann::json::object();
    // Keeps a store that cannot save (read-only folder, full disk) from logging on every Set.
    bool failureLogged = false;
    // The file at `path` was refused when read, so no save may replace it.
    bool refused = false;
    std::function<bool()> beforeRename;
};

}  // namespace Engine
