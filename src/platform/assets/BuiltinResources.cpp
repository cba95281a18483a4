#include "platform/assets/BuiltinResources.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/OggDecoder.h"
#include "platform/device/Log.h"

namespace Engine {

namespace {

struct RootState {
    std::mutex mutex;
    std::string folder;
};

RootState& Root() {
    // Never destroyed: the clip preloader's worker may still be decoding while the process
    // exits and its static objects go.
    static RootState* state = new RootState();
    return *state;
}

// Returns a copy made while the lock is held, so a later SetRoot cannot change the string under
// the caller.
std::string CurrentRoot() {
    std::lock_guard lock(Root().mutex);
    return Root().folder;
}

bool IsPathChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '/' || c == '-';
}

// The path as it may be shown in a log line: anything outside the allowed set as \xNN, so a
// rejected path cannot break the line or the trace.
std::string Printable(std::string_view path) {
    std::string out;
    for (char c : path) {
        if (IsPathChar(c)) {
            out += c;
            continue;
        }
        char escaped[5];
        // Without the cast, a byte such as 0xE9 would be negative where char is signed and print
        // as FFFFFFE9, cut to fit the buffer.
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
        out += escaped;
    }
    return out;
}

// Only regular files: reading a directory through a stream buffer throws rather than failing,
// and a FIFO would block. Null with the reason in `error`.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& file,
                                                  std::string& error) {
    std::error_code code;
    const auto status = std::filesystem::status(file, code);
    // Tested before the error code, because a missing file may set that too and would then get the
    // vaguer message.
    if (status.type() == std::filesystem::file_type::not_found) {
        error = file.string() + " does not exist";
        return std::nullopt;
    }
    if (code) {
        error = file.string() + " cannot be read (" + code.message() + ")";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = file.string() + " is not a regular file";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, code);
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (!code && in) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that shrank after its size was taken gives a short read and fails here; an empty file
    // passes with no bytes.
    if (code || !in || in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        error = file.string() + " cannot be read";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

void BuiltinResources::SetRoot(std::string dataFolder) {
    std::lock_guard lock(Root().mutex);
    Root().folder = std::move(dataFolder);
}

std::string BuiltinResources::GetRoot() {
    return CurrentRoot();
}

bool BuiltinResources::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find("..") != std::string_view::npos || path.find("//") != std::string_view::npos)
        return false;
    for (char c : path)
        if (!IsPathChar(c)) return false;
    return true;
}

std::shared_ptr<const AudioClip> BuiltinResources::LoadAudioClip(std::string_view path) {
    if (!IsValidPath(path)) {
        Log::Warning("Rejected resource path \"" + Printable(path) + "\"");
        return nullptr;
    }
    std::string ignored;
    return LoadAudioClip(path, ignored);
}

std::shared_ptr<const AudioClip> BuiltinResources::LoadAudioClip(std::string_view path,
                                                                 std::string& error) {
    if (!IsValidPath(path)) {
        error = "rejected resource path \"" + Printable(path) + "\"";
        return nullptr;
    }
    const std::filesystem::path file =
        std::filesystem::path(CurrentRoot()) / "Resources" / (std::string(path) + ".ogg");
    const auto bytes = ReadFile(file, error);
    if (!bytes) return nullptr;
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name;
    // "Audio/sound_touch" gives "sound_touch".
    const std::string name(path.substr(path.rfind('/') + 1));
    auto clip = OggDecoder::Decode(*bytes, name, error);
    if (!clip) error = file.string() + ": " + error;
    return clip;
}

}  // namespace Engine
