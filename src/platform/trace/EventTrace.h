#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

// The event trace of a headless run: one JSON object per line with the engine time "t", the
// "frame" and the "type", plus the fields of that type. Log lines are traced as "log" events.
// When no trace is open, Emit costs a branch.
class EventTrace {
  public:
    static bool Open(const std::string& path);
    static void Close();
    static bool IsOpen() { return file_ != nullptr; }
    static void Emit(std::string_view type, nlohmann::json fields = nlohmann::json::object());

  private:
    static inline std::FILE* file_ = nullptr;
    static inline int logSink_ = 0;
};

}  // namespace Engine
