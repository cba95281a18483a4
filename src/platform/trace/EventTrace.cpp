#include "platform/trace/EventTrace.h"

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
        Log::Error("cannot write the event trace to " + path);
        return false;
    }
    logSink_ = Log::AddSink([](LogLevel level, std::string_view message) {
        Emit("log", [&] {
            return nlohmann::json{{"level", Log::LevelName(level)}, {"message", message}};
        });
    });
    return true;
}

void EventTrace::Close() {
    if (logSink_) Log::RemoveSink(logSink_);
    logSink_ = 0;
    std::lock_guard lock(g_traceMutex);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void EventTrace::Write(std::string_view type, nlohmann::json fields) {
    if (!file_) return;
    std::lock_guard lock(g_traceMutex);
    if (!file_) return;
    nlohmann::json line = {{"t", Time::time()}, {"frame", Time::frameCount()}, {"type", type}};
    for (auto& [key, value] : fields.items())
        line[key] = std::move(value);
    // Invalid UTF-8 in a message is replaced rather than aborting the whole trace.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace Engine
