/*
 * Registers a sink with the engine's log on construction and copies the lines it receives into a
 * vector, so a test can run code and then check what was logged.
 */
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Log.h"

// Collects log lines (and keeps them off stderr) for the test's lifetime.
class LogCapture {
  public:
    LogCapture() {
        id_ = Engine::Log::AddSink(
            [this](Engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
        Engine::Log::SetEchoToStderr(false);
    }
    ~LogCapture() {
        Engine::Log::SetEchoToStderr(true);
        // The sink writes through this object, so it has to go before lines is destroyed.
        Engine::Log::RemoveSink(id_);
    }

    std::size_t CountContaining(std::string_view text) const {
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](auto& l) {
            return l.find(text) != std::string::npos;
        }));
    }

    std::vector<std::string> lines;

  private:
    int id_ = 0;
};
