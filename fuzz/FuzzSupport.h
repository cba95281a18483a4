#pragma once

// What the fuzz targets share: a check that stops the run with its reason, a log that stays off
// stderr and counts its lines per input, and a scratch file for code that only reads from a path.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "platform/device/Log.h"

namespace FuzzSupport {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", file, line, what);
    std::abort();
}

// The engine log, quiet unless PLINKY_FUZZ_LOG is set (to see what a crashing input logged).
class LogCounter {
  public:
    static LogCounter& Get() {
        static LogCounter counter;
        return counter;
    }
    void Reset() { lines_ = warnings_ = 0; }
    int lines() const { return lines_; }
    int warningsOrErrors() const { return warnings_; }

  private:
    LogCounter() {
        Engine::Log::SetEchoToStderr(std::getenv("PLINKY_FUZZ_LOG") != nullptr);
        Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view) {
            ++lines_;
            if (level != Engine::LogLevel::Info) ++warnings_;
        });
    }
    int lines_ = 0;
    int warnings_ = 0;
};

// One file per process in a folder of its own, removed at exit. /dev/shm keeps it in memory.
class ScratchFile {
  public:
    static ScratchFile& Get() {
        static ScratchFile file;
        return file;
    }
    const std::string& folder() const { return folder_; }
    const std::string& path() const { return path_; }

    const std::string& Write(std::span<const std::uint8_t> bytes) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) Fail("cannot write the scratch file", __FILE__, __LINE__);
        return path_;
    }

    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

  private:
    ScratchFile() {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        folder_ = std::string(base) + "/plinky-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(folder_);
        path_ = folder_ + "/input";
    }
    std::string folder_;
    std::string path_;
};

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace FuzzSupport

#define FUZZ_REQUIRE(condition) \
    ((condition) ? (void)0 : ::FuzzSupport::Fail(#condition, __FILE__, __LINE__))
