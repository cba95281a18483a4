/*
 * Keeps handlers per event name in binding order and calls them synchronously from Fire. Handlers
 * are matched by value, so a rebuilt one finds the bound one. Each operation on the map first
 * checks that it still exists, because Destroy takes it away.
 */
#include "core/EventObject.h"

#include <algorithm>
#include <utility>

namespace Game::Core {

EventObject::EventObject() : EventObject("EventObject") {}

EventObject::EventObject(std::string name) : events(std::in_place), name(std::move(name)) {}

bool EventObject::Bind(const std::string& eventName, const EventObjectHandler& handler) {
    if (!events || handler.IsEmpty()) return false;
    // Creates the list on first use, so the empty-handler check must come earlier, or a refused
    // bind would make HasEvent true.
    HandlerList& list = (*events)[eventName];
    if (std::find(list.begin(), list.end(), handler) != list.end()) return false;
    list.push_back(handler);
    return true;
}

bool EventObject::UnBind(const std::string& eventName, const EventObjectHandler& handler) {
    if (!events) return false;
    auto entry = events->find(eventName);
    if (entry == events->end()) return false;
    HandlerList& list = entry->second;
    auto found = std::find(list.begin(), list.end(), handler);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

bool EventObject::Fire(BaseEvent& evt) {
    if (!events) return false;
    auto entry = events->find(evt.EventName());
    if (entry == events->end()) return false;
    // A handler that binds to this name can reallocate the live vector, and Destroy frees it; the
    // copy outlasts both.
    const HandlerList snapshot = entry->second;
    evt.sender = this;
    // From here on `this` may be destroyed or deleted by a handler: touch only the snapshot.
    for (const EventObjectHandler& handler : snapshot)
        handler(evt);
    return true;
}

bool EventObject::HasEvent(const std::string& eventName) const {
    return events && events->contains(eventName);
}

const std::string& EventObject::Name() const {
    return name;
}

void EventObject::Destroy() {
    events.reset();
    name.clear();
}

}  // namespace Game::Core
