/*
 * Drops messages while showLog is off, otherwise appends the context object's name in brackets;
 * the text is already formatted by then.
 */
#include "core/Trace.h"

#include "core/ClientConfig.h"
#include "platform/scene/SceneObject.h"

void Trace::Write(Engine::LogLevel level, const std::string& message,
                  const Engine::SceneObject* context) {
    if (!BasicScript::ClientConfig::showLog) return;
    if (!context) {
        Engine::Log::Write(level, message);
        return;
    }
    Engine::Log::Write(level, message + " [" + context->name() + "]");
}
