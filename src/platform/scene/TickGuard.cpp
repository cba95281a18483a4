#include "platform/scene/TickGuard.h"

#include <cxxabi.h>
#include <cstdlib>
#include <set>
#include <string>
#include <typeinfo>

#include "platform/device/CrashReporter.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace Engine {
namespace {
std::string TypeName(const Component& c) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(c).name();
    std::free(name);
    return out;
}
}  // namespace

// A component that throws every frame would otherwise write a report and a log line 60 times a
// second; each kind of failure is reported once per run.
void ReportCallbackException(const Component* component, std::string_view callback,
                             std::string_view what) {
    static std::set<std::string> reported;
    std::string where = std::string(callback);
    if (component) where += std::string(" of ") + TypeName(*component);
    if (component && component->sceneObject())
        where += " on \"" + component->sceneObject()->name() + "\"";
    if (!reported.insert(where + std::string(what)).second) return;
    CrashReporter::ReportException(where, what);  // logs the line too
}

}  // namespace Engine
