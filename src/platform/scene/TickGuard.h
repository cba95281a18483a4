#pragma once

#include <exception>
#include <string_view>

namespace Engine {

class Component;

// An exception escaping a component's callback is reported and the frame goes on, so one
// faulty component cannot take the whole app down.
void ReportCallbackException(const Component* component, std::string_view callback,
                             std::string_view what);

template <class F>
void GuardedCall(const Component* component, std::string_view callback, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ReportCallbackException(component, callback, e.what());
    } catch (...) {
        ReportCallbackException(component, callback, "unknown exception");
    }
}

}  // namespace Engine
