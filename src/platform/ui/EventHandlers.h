#pragma once

#include "platform/ui/PointerEventData.h"

namespace Engine {

// Components take pointer events by implementing these; the event system sends each event to the
// nearest object, from the hit element upwards, that has a component taking it.
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
// Sent on pointer down to what could be dragged (a scroll area stops its glide here).
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
    // False lets the drag go on up to an ancestor that takes it.
    virtual bool TakesDrags() const { return true; }
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
    // False lets the drag go on up to an ancestor that takes it.
    virtual bool TakesDrags() const { return true; }
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
    // False lets the drag go on up to an ancestor that takes it.
    virtual bool TakesDrags() const { return true; }
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
    // False lets the drag go on up to an ancestor that takes it.
    virtual bool TakesDrags() const { return true; }
};

}  // namespace Engine
