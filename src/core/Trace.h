#pragma once

#include <sstream>
#include <string>

#include "platform/device/Log.h"

namespace Engine {
class SceneObject;
}

// The app's log facade: writes to the engine log only when ClientConfig::showLog is on, which
// the shipped build keeps off.
class Trace {
  public:
    template <class T>
    static void Log(const T& message, const Engine::SceneObject* context = nullptr) {
        Write(Engine::LogLevel::Info, Text(message), context);
    }
    template <class T>
    static void LogWarning(const T& message, const Engine::SceneObject* context = nullptr) {
        Write(Engine::LogLevel::Warning, Text(message), context);
    }
    template <class T>
    static void LogError(const T& message, const Engine::SceneObject* context = nullptr) {
        Write(Engine::LogLevel::Error, Text(message), context);
    }

  private:
    template <class T>
    static std::string Text(const T& message) {
        std::ostringstream out;
        out << message;
        return out.str();
    }
    static void Write(Engine::LogLevel level, const std::string& message,
                      const Engine::SceneObject* context);
};
