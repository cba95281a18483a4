#include "platform/scene/TickGuard.h"

#include <string>
#include <typeinfo>

#include "platform/device/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

void ReportCallbackException(const Component* component, std::string_view callback,
                             std::string_view what) {
    std::string where = typeid(*component).name();
    if (component->sceneObject()) where += " on \"" + component->sceneObject()->name() + "\"";
    std::string line = std::string(callback) + " of " + where + " threw: " + std::string(what);
    Log::Error(line);
}

}  // namespace Engine
