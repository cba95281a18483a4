#pragma once

#include <string>

#include "core/BaseEvent.h"
#include "core/EventObjectHandler.h"
#include "core/IObject.h"

namespace Game::Core {

// A dispatcher of named events.
class IEventObject : public IObject {
  public:
    virtual bool Bind(const std::string& eventName, const EventObjectHandler& handler) = 0;
    virtual bool UnBind(const std::string& eventName, const EventObjectHandler& handler) = 0;
    virtual bool Fire(BaseEvent& evt) = 0;
    // Lets callers fire a temporary: Fire(BaseEvent(name)). A class that overrides Fire needs
    // `using IEventObject::Fire;` to keep this overload visible.
    bool Fire(BaseEvent&& evt) { return Fire(evt); }
    virtual bool HasEvent(const std::string& eventName) const = 0;
    virtual const std::string& Name() const = 0;
};

}  // namespace Game::Core
