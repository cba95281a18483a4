/*
 * Funnels the pointer handler methods into Run, which calls the callbacks of the entries with the
 * matching type. The drag kinds also depend on TakesDrags, which the dispatcher's filter asks
 * before it picks this component as a receiver.
 */
#include "platform/ui/EventTrigger.h"

#include "platform/scene/Ref.h"

namespace Engine {

void EventTrigger::OnPointerEnter(PointerEventData& data) {
    Run(EventTriggerType::PointerEnter, data);
}
void EventTrigger::OnPointerExit(PointerEventData& data) {
    Run(EventTriggerType::PointerExit, data);
}
void EventTrigger::OnPointerDown(PointerEventData& data) {
    Run(EventTriggerType::PointerDown, data);
}
void EventTrigger::OnPointerUp(PointerEventData& data) {
    Run(EventTriggerType::PointerUp, data);
}
void EventTrigger::OnPointerClick(PointerEventData& data) {
    Run(EventTriggerType::PointerClick, data);
}
void EventTrigger::OnInitializePotentialDrag(PointerEventData& data) {
    Run(EventTriggerType::InitializePotentialDrag, data);
}
void EventTrigger::OnBeginDrag(PointerEventData& data) {
    Run(EventTriggerType::BeginDrag, data);
}
void EventTrigger::OnDrag(PointerEventData& data) {
    Run(EventTriggerType::Drag, data);
}
void EventTrigger::OnEndDrag(PointerEventData& data) {
    Run(EventTriggerType::EndDrag, data);
}

// One override answers for all four drag interfaces, so a single drag entry claims the whole
// gesture: with only EndDrag set up, the trigger is still found as the drag target and ancestors
// get none of it. An entry without callbacks counts too.
bool EventTrigger::TakesDrags() const {
    for (const Entry& entry : triggers)
        if (entry.eventID == EventTriggerType::InitializePotentialDrag ||
            entry.eventID == EventTriggerType::BeginDrag ||
            entry.eventID == EventTriggerType::Drag || entry.eventID == EventTriggerType::EndDrag)
            return true;
    return false;
}

// A callback may destroy this trigger or rewrite its entries, so the event's callbacks are
// copied first and the run stops as soon as this component is gone.
void EventTrigger::Run(EventTriggerType type, PointerEventData& data) {
    std::vector<Callback> calls;
    for (const Entry& entry : triggers)
        if (entry.eventID == type)
            calls.insert(calls.end(), entry.callbacks.begin(), entry.callbacks.end());
    Ref<Component> self(this);
    // Calling an empty std::function throws, hence the test. Entries added by a callback wait for
    // the next event.
    for (std::size_t i = 0; i < calls.size() && self; ++i)
        if (calls[i]) calls[i](data);
}

}  // namespace Engine
