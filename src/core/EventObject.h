#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/IEventObject.h"

namespace Game::Core {

// Maps event names to ordered handler lists. Views, loaders, the scene controller and the shared
// services all announce their events through one of these. Main thread only.
//
// A dispatch runs on a copy of the list, so handlers may bind, unbind, destroy or even delete the
// dispatcher while it runs; the change shows from the next Fire. Handlers still in that copy are
// called, so whoever deletes a receiver during a dispatch must be sure it is not pending in it.
class EventObject : public IEventObject {
  public:
    EventObject();
    explicit EventObject(std::string name);
    // Handlers are bound to this address; a copy would be a different dispatcher.
    EventObject(const EventObject&) = delete;
    EventObject& operator=(const EventObject&) = delete;
    ~EventObject() override = default;

    // False when an equal handler is already bound to the name, when the handler is empty, or
    // after Destroy.
    bool Bind(const std::string& eventName, const EventObjectHandler& handler) override;
    // Removes the first equal handler. The name keeps its (possibly empty) list.
    bool UnBind(const std::string& eventName, const EventObjectHandler& handler) override;
    // True when the name has a list, even an empty one. Sets evt.sender to this object.
    bool Fire(BaseEvent& evt) override;
    using IEventObject::Fire;
    bool HasEvent(const std::string& eventName) const override;
    // Empty after Destroy.
    const std::string& Name() const override;
    // Nothing to start here; services with a start step override it and are started by
    // their owner.
    void Init() override {}
    // Drops every binding and the name; afterwards every operation answers false. Overrides
    // release their own resources and call this.
    void Destroy() override;

  private:
    using HandlerList = std::vector<EventObjectHandler>;

    // Empty once destroyed, which is what makes the object inert.
    std::optional<std::unordered_map<std::string, HandlerList>> events;
    std::string name;
};

}  // namespace Game::Core
