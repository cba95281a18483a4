#include "platform/trace/EventTrace.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/device/Log.h"
#include "platform/loop/Time.h"

namespace Engine {
namespace {
// Log lines may come from worker threads.
std::mutex g_traceMutex;
}  // namespace

bool EventTrace::Open(const std::string& path) {
    Close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        Log::Error("cannot write the event trace to " + path + ": " + std::strerror(errno));
        return false;
    }
    path_ = path;
    error_ = 0;
    logSink_ = Log::AddSink([](LogLevel level, std::string_view message) {
        Emit("log", [&] {
            return nlohmann::json{{"level", Log::LevelName(level)}, {"message", message}};
        });
    });
    return true;
}

bool EventTrace::Close() {
    if (logSink_) Log::RemoveSink(logSink_);
    logSink_ = 0;
    int error = 0;
    {
        std::lock_guard lock(g_traceMutex);
        if (!file_) return true;
        error = error_;
        if (std::fclose(file_) != 0 && error == 0) error = errno != 0 ? errno : EIO;
        file_ = nullptr;
    }
    // Logged here, not where the write failed: a failed write may be the log sink's own.
    if (error == 0) return true;
    Log::Error("cannot write the event trace to " + path_ + ": " + std::strerror(error));
    return false;
}

void EventTrace::Write(std::string_view type, nlohmann::json fields) {
    if (!file_) return;
    std::lock_guard lock(g_traceMutex);
    if (!file_ || error_ != 0) return;
    nlohmann::json line = {{"t", Time::time()}, {"frame", Time::frameCount()}, {"type", type}};
    for (auto& [key, value] : fields.items())
        line[key] = std::move(value);
    // Invalid UTF-8 in a message is replaced rather than aborting the whole trace.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
        error_ = errno != 0 ? errno : EIO;
}

}  // namespace Engine
