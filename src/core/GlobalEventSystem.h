#pragma once

#include <string>

#include "core/BaseEvent.h"
#include "core/EventObjectHandler.h"

namespace Game::Core {

// The process-wide bus: the same operations as EventObject without an owning object. Two
// differences: a name whose last handler is unbound disappears from the table, and Fire leaves
// evt.sender as the caller set it. Main thread only.
class GlobalEventSystem {
  public:
    GlobalEventSystem() = delete;

    static bool Bind(const std::string& eventName, const EventObjectHandler& handler);
    static bool UnBind(const std::string& eventName, const EventObjectHandler& handler);
    // True when the name has handlers. Each dispatch works on its own copy of the list, so
    // nested dispatches and changes made by handlers do not disturb it.
    static bool Fire(BaseEvent& evt);
    static bool Fire(BaseEvent&& evt) { return Fire(evt); }

    // Drops every binding. For tests only: the table lives for the whole process, and each
    // test must start from an empty one.
    static void Clear();
};

}  // namespace Game::Core
