#pragma once

#include <functional>
#include <string_view>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

// The engine log. Every line goes to stderr and to each registered sink (the event trace, tests).
// Safe to call from worker threads; never from the audio callback.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Quietens stderr (tests that provoke errors on purpose); sinks still see every line.
    static void SetEchoToStderr(bool echo);

    static std::string_view LevelName(LogLevel level);
};

}  // namespace Engine
