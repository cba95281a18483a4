/*
 * Holds one table from event name to handlers in binding order, and Fire calls them synchronously.
 * Bind creates a name's list and UnBind removes it with its last handler, so a listed name has at
 * least one handler and Fire's result tells whether there was anyone to call.
 */
#include "core/GlobalEventSystem.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace Game::Core {

namespace {

using HandlerList = std::vector<EventObjectHandler>;
using Table = std::unordered_map<std::string, HandlerList>;

// Never destroyed, so handlers may still be unbound from destructors of other statics at exit.
Table& GlobalTable() {
    static Table* table = new Table();
    return *table;
}

}  // namespace

bool GlobalEventSystem::Bind(const std::string& eventName, const EventObjectHandler& handler) {
    // Checked before the table is touched, so a refused handler leaves no empty list behind.
    if (handler.IsEmpty()) return false;
    HandlerList& list = GlobalTable()[eventName];
    if (std::find(list.begin(), list.end(), handler) != list.end()) return false;
    list.push_back(handler);
    return true;
}

bool GlobalEventSystem::UnBind(const std::string& eventName, const EventObjectHandler& handler) {
    Table& table = GlobalTable();
    auto entry = table.find(eventName);
    if (entry == table.end()) return false;
    HandlerList& list = entry->second;
    auto found = std::find(list.begin(), list.end(), handler);
    if (found == list.end()) return false;
    list.erase(found);
    if (list.empty()) table.erase(entry);
    return true;
}

bool GlobalEventSystem::Fire(BaseEvent& evt) {
    Table& table = GlobalTable();
    auto entry = table.find(evt.EventName());
    if (entry == table.end()) return false;
    // A handler may unbind the last entry and so erase this list; entry must not be used once the
    // calls begin.
    const HandlerList snapshot = entry->second;
    for (const EventObjectHandler& handler : snapshot)
        handler(evt);
    return true;
}

void GlobalEventSystem::Clear() {
    GlobalTable().clear();
}

}  // namespace Game::Core
