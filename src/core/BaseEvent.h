#pragma once

#include <any>
#include <string>
#include <utility>

namespace Game::Core {

class EventObject;

// One announcement. A fresh event is made for every firing, so handlers may keep nothing of it
// beyond the call.
class BaseEvent {
  public:
    explicit BaseEvent(std::string name) : eventName(std::move(name)) {}
    BaseEvent(std::string name, std::any parameters)
        : eventName(std::move(name)), parameters(std::move(parameters)) {}

    const std::string& EventName() const { return eventName; }
    // Empty when the event carries no payload; the payload type is fixed per event name.
    const std::any& Parameters() const { return parameters; }

    // Filled in by EventObject::Fire just before the handlers run; the global bus leaves it as
    // the caller set it.
    EventObject* sender = nullptr;

  private:
    std::string eventName;
    std::any parameters;
};

}  // namespace Game::Core
