#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Scene.h"

namespace TestSupport {

// A headless engine with a fixed frame time of 1/60 s, as the app runs under --headless.
struct TestEngine {
    static constexpr double kFrame = 1.0 / 60.0;
    Engine::Scene scene;
    Engine::FrameLoop loop{scene};

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            loop.Step(kFrame);
    }
};

// Collects log lines (and keeps them off stderr) for the lifetime of the object.
class LogCapture {
  public:
    LogCapture() {
        Engine::Log::SetEchoToStderr(false);
        id_ = Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view message) {
            lines.push_back({level, std::string(message)});
        });
    }
    ~LogCapture() {
        Engine::Log::RemoveSink(id_);
        Engine::Log::SetEchoToStderr(true);
    }
    bool Contains(std::string_view text) const {
        for (const auto& l : lines)
            if (l.message.find(text) != std::string::npos) return true;
        return false;
    }
    struct Line {
        Engine::LogLevel level;
        std::string message;
    };
    std::vector<Line> lines;

  private:
    int id_ = 0;
};

// Text that differs on each call. The engine reports a failing callback once per process, so a
// test that looks for the report must not reuse the message of an earlier run in this process.
inline std::string FreshText(std::string_view text) {
    static int calls = 0;
    return std::string(text) + " " + std::to_string(++calls);
}

}  // namespace TestSupport
