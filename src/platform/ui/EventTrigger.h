#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/EventHandlers.h"

namespace Engine {

enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    InitializePotentialDrag,
    BeginDrag,
    EndDrag,
};

// Runs callbacks set up per pointer event, for elements that need no class of their own.
class EventTrigger : public ComponentT<EventTrigger>,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  public:
    using Callback = std::function<void(PointerEventData&)>;
    struct Entry {
        EventTriggerType eventID;
        std::vector<Callback> callbacks;
    };

    // Every entry of an event's kind runs, in order.
    std::vector<Entry> triggers;

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    // Only a trigger with a drag entry takes drags, so a tappable child of a scroll area still
    // lets a finger drag the area.
    bool TakesDrags() const override;

  private:
    void Run(EventTriggerType type, PointerEventData& data);
};

}  // namespace Engine
