#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace Engine {

// The event trace of a headless run: one JSON object per line with the engine time "t", the
// "frame" and the "type", plus the fields of that type. Log lines are traced as "log" events.
// Callers hand the fields over as a function that builds them, so when no trace is open a call
// costs a branch and builds nothing.
class EventTrace {
  public:
    // False, with one log line naming the file and the reason, when it cannot be created.
    static bool Open(const std::string& path);
    // The trace stops at the first line that cannot be written; Close then says so in one log
    // line naming the file and the reason, as it does when the file cannot be closed, and
    // returns false. True when no trace was open.
    static bool Close();
    static bool IsOpen() { return file_ != nullptr; }
    static void Emit(std::string_view type) {
        if (IsOpen()) Write(type, nlohmann::json::object());
    }
    template <class Fields>
    requires std::is_invocable_r_v<nlohmann::json, Fields>
    static void Emit(std::string_view type, Fields&& fields) {
        if (IsOpen()) Write(type, std::forward<Fields>(fields)());
    }

  private:
    static void Write(std::string_view type, nlohmann::json fields);
    static inline std::FILE* file_ = nullptr;
    static inline std::string path_;
    static inline int error_ = 0;  // errno of the first failed write
    static inline int logSink_ = 0;
};

}  // namespace Engine
