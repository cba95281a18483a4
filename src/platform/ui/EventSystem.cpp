#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/UiRaycaster.h"

namespace Engine {
namespace {

// Presses on the same element closer together than this count as one series (double tap).
constexpr double kMultiPressSeconds = 0.3;

std::vector<EventSystem*>& Enabled() {
    static std::vector<EventSystem*> list;
    return list;
}

bool IsAncestorOrSelf(const SceneObject* ancestor, const SceneObject* of) {
    for (const SceneObject* at = of; at; at = at->parent())
        if (at == ancestor) return true;
    return false;
}

}  // namespace

EventSystem::EventSystem(const EventSystem& other)
    : ComponentT(other),
      pixelDragThreshold(other.pixelDragThreshold),
      processMouse(other.processMouse) {}

EventSystem* EventSystem::current() {
    return Enabled().empty() ? nullptr : Enabled().back();
}

void EventSystem::OnEnabled() {
    Enabled().push_back(this);
}

void EventSystem::OnDisabled() {
    std::erase(Enabled(), this);
    pointers_.clear();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const Pointer* p = Find(pointerId);
    return p && p->overUi;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    const Pointer* p = Find(pointerId);
    return p ? &p->data : nullptr;
}

void EventSystem::RaycastAll(Vec2 screenPoint, std::vector<UIHit>& out) const {
    out.clear();
    const auto& all = UiRaycaster::All();
    raycasters_.assign(all.begin(), all.end());
    // Insertion sort: stable, so equal sort orders keep their registration order, and it needs
    // no buffer.
    for (std::size_t i = 1; i < raycasters_.size(); ++i) {
        UiRaycaster* r = raycasters_[i];
        std::size_t j = i;
        for (; j > 0 && raycasters_[j - 1]->sortOrder() < r->sortOrder(); --j)
            raycasters_[j] = raycasters_[j - 1];
        raycasters_[j] = r;
    }
    for (const UiRaycaster* r : raycasters_)
        if (r->IsActiveAndEnabled()) r->Raycast(screenPoint, out);
}

void EventSystem::Tick() {
    if (current() != this) return;
    FreeLifted();
    Ref<EventSystem> self(this);
    ProcessTouches();
    if (self) ProcessMouse();
}

void EventSystem::ProcessTouches() {
    for (Pointer& p : pointers_)
        p.seen = false;
    for (int i = 0, n = Input::touchCount(); i < n; ++i) {
        const Touch& t = Input::GetTouch(i);
        if (t.fingerId == kMousePointerId) continue;  // that id is the mouse's
        Action action = Action::Hold;
        if (t.phase == TouchPhase::Began) action = Action::Press;
        if (t.phase == TouchPhase::Ended) action = Action::Release;
        if (t.phase == TouchPhase::Cancelled) action = Action::Cancel;
        std::size_t slot = Acquire(t.fingerId);
        pointers_[slot].seen = true;
        if (!Run(slot, t.position, action)) return;
    }
    // A finger that vanished without ending (input reset, lost focus) must not stay pressed.
    for (std::size_t slot = 0; slot < pointers_.size(); ++slot) {
        const Pointer& p = pointers_[slot];
        if (!p.inUse || p.seen || p.lifted || p.data.pointerId == kMousePointerId) continue;
        if (!Run(slot, p.data.position, Action::Cancel)) return;
    }
}

void EventSystem::ProcessMouse() {
    if (!processMouse) {
        // Turned off while tracked: let go of whatever it held or hovered.
        for (std::size_t slot = 0; slot < pointers_.size(); ++slot)
            if (pointers_[slot].inUse && pointers_[slot].data.pointerId == kMousePointerId) {
                Run(slot, pointers_[slot].data.position, Action::Cancel);
                return;
            }
        return;
    }
    Action action = Action::Hover;
    if (Input::GetMouseButtonDown(0)) {
        action = Action::Press;
    } else if (Input::GetMouseButtonUp(0)) {
        action = Action::Release;
    } else if (Input::GetMouseButton(0)) {
        action = Action::Hold;
    }
    Run(Acquire(kMousePointerId), Input::mousePosition(), action);
}

// One pointer's frame, run on a copy and stored back only if the event system survived it.
bool EventSystem::Run(std::size_t slot, Vec2 position, Action action) {
    Ref<EventSystem> self(this);
    Pointer p = pointers_[slot];
    Process(p, position, action);
    if (!self) return false;
    pointers_[slot] = p;
    return true;
}

void EventSystem::Process(Pointer& p, Vec2 position, Action action) {
    bool fresh = !p.inUse;
    p.inUse = true;
    p.data.used = false;
    p.data.delta = fresh || action == Action::Press ? Vec2{} : position - p.data.position;
    p.data.position = position;
    Raycast(p);
    const int threshold = pixelDragThreshold;
    const bool mouse = p.data.pointerId == kMousePointerId;
    // From the first dispatch on, nothing below may touch this event system.
    switch (action) {
        case Action::Hover:
            UpdateHover(p, p.hit.Get());
            break;
        case Action::Press:
            if (!fresh) Release(p, false);  // a finger that never reported its end
            UpdateHover(p, p.hit.Get());
            Press(p);
            break;
        case Action::Hold:
            UpdateHover(p, p.hit.Get());
            Hold(p, threshold);
            break;
        case Action::Release:
            Release(p, true);
            UpdateHover(p, mouse ? p.hit.Get() : nullptr);  // the mouse keeps hovering
            p.lifted = !mouse;
            break;
        case Action::Cancel:
            Release(p, false);
            UpdateHover(p, nullptr);
            p.lifted = true;
            break;
    }
    DropDeadHits(p);
}

void EventSystem::Raycast(Pointer& p) {
    RaycastAll(p.data.position, hits_);
    auto found = std::find_if(hits_.begin(), hits_.end(),
                              [](const UIHit& h) { return h.gameObject != nullptr; });
    p.data.pointerCurrentRaycast = found != hits_.end() ? *found : UIHit{};
    p.hit = p.data.pointerCurrentRaycast.gameObject;
    p.overUi = p.data.pointerCurrentRaycast.gameObject != nullptr;
}

// Exit and enter go to the nearest handler upwards, and only when the pointer really leaves or
// reaches it: moving between two children of one handler says nothing.
void EventSystem::UpdateHover(Pointer& p, SceneObject* now) {
    Ref<SceneObject> before = p.data.pointerEnter;
    if (before == now) return;
    Ref<SceneObject> nowRef(now);
    if (SceneObject* exitTarget = ExecuteEvents::GetEventHandler<IPointerExitHandler>(before.Get());
        exitTarget && !IsAncestorOrSelf(exitTarget, nowRef.Get()))
        Send(p, exitTarget, &IPointerExitHandler::OnPointerExit);
    p.data.pointerEnter = nowRef;
    if (SceneObject* enterTarget =
            ExecuteEvents::GetEventHandler<IPointerEnterHandler>(nowRef.Get());
        enterTarget && !IsAncestorOrSelf(enterTarget, before.Get()))
        Send(p, enterTarget, &IPointerEnterHandler::OnPointerEnter);
}

void EventSystem::Press(Pointer& p) {
    PointerEventData& d = p.data;
    d.eligibleForClick = true;
    d.dragging = false;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    p.pressHit = p.hit;

    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(p.hit.Get());
    Send(p, d.pointerDrag.Get(), &IInitializePotentialDragHandler::OnInitializePotentialDrag);

    // What takes the down owns the press; an element that only clicks still gets its click.
    Ref<SceneObject> press = ExecuteEvents::GetEventHandler<IPointerDownHandler>(p.hit.Get());
    if (press) {
        Send(p, press.Get(), &IPointerDownHandler::OnPointerDown);
    } else {
        press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(p.hit.Get());
    }
    d.pointerPress = press;
    d.rawPointerPress = p.hit;
    CountPress(p);
}

void EventSystem::Hold(Pointer& p, int dragThreshold) {
    PointerEventData& d = p.data;
    const float threshold = static_cast<float>(dragThreshold);
    if (d.pointerDrag && !d.dragging &&
        (d.position - d.pressPosition).SqrLength() >= threshold * threshold) {
        Send(p, d.pointerDrag.Get(), &IBeginDragHandler::OnBeginDrag);
        d.dragging = true;
        d.eligibleForClick = false;  // a drag is not a click, even on an element that does both
        if (d.pointerPress != d.pointerDrag) {
            Send(p, d.pointerPress.Get(), &IPointerUpHandler::OnPointerUp);
            d.pointerPress = nullptr;
            d.rawPointerPress = nullptr;
        }
    }
    if (d.dragging && d.delta.SqrLength() > 0.0f)
        Send(p, d.pointerDrag.Get(), &IDragHandler::OnDrag);
}

void EventSystem::Release(Pointer& p, bool allowClick) {
    PointerEventData& d = p.data;
    Send(p, d.pointerPress.Get(), &IPointerUpHandler::OnPointerUp);
    if (allowClick && d.eligibleForClick && d.pointerPress) {
        SceneObject* clicked = ExecuteEvents::GetEventHandler<IPointerClickHandler>(p.hit.Get());
        if (clicked && d.pointerPress == clicked)
            Send(p, clicked, &IPointerClickHandler::OnPointerClick);
    }
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    if (d.dragging) Send(p, d.pointerDrag.Get(), &IEndDragHandler::OnEndDrag);
    d.dragging = false;
    d.pointerDrag = nullptr;
}

void EventSystem::CountPress(Pointer& p) {
    PointerEventData& d = p.data;
    const double now = Time::time();
    const bool repeat =
        d.pointerPress && p.lastPress == d.pointerPress && now - d.clickTime < kMultiPressSeconds;
    d.clickCount = repeat ? d.clickCount + 1 : 1;
    d.clickTime = static_cast<float>(now);
    p.lastPress = d.pointerPress;
}

// The hit records hold plain pointers; never hand a handler one to a destroyed element.
void EventSystem::DropDeadHits(Pointer& p) {
    if (!p.hit) p.data.pointerCurrentRaycast = {};
    if (!p.pressHit) p.data.pointerPressRaycast = {};
}

template <class H>
void EventSystem::Send(Pointer& p, SceneObject* target, void (H::*fn)(PointerEventData&)) {
    if (!target) return;
    DropDeadHits(p);
    ExecuteEvents::Execute<H>(target, p.data, fn);
}

// The pointer's slot; else a free one it had before (its press series goes on), else any free
// one, else a new one.
std::size_t EventSystem::Acquire(int pointerId) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t sameId = kNone;
    std::size_t anyFree = kNone;
    for (std::size_t i = 0; i < pointers_.size(); ++i) {
        const Pointer& p = pointers_[i];
        if (p.data.pointerId == pointerId) {
            if (p.inUse) return i;
            if (sameId == kNone) sameId = i;
        } else if (!p.inUse && anyFree == kNone) {
            anyFree = i;
        }
    }
    if (sameId != kNone) return sameId;
    if (anyFree == kNone) {
        anyFree = pointers_.size();
        pointers_.emplace_back();
    } else {
        pointers_[anyFree] = Pointer{};
    }
    pointers_[anyFree].data.pointerId = pointerId;
    return anyFree;
}

const EventSystem::Pointer* EventSystem::Find(int pointerId) const {
    for (const Pointer& p : pointers_)
        if (p.inUse && p.data.pointerId == pointerId) return &p;
    return nullptr;
}

// Keeps the id and the press series, so a quick second tap of the same finger counts.
void EventSystem::FreeLifted() {
    for (Pointer& p : pointers_) {
        if (!p.lifted) continue;
        Pointer kept;
        kept.data.pointerId = p.data.pointerId;
        kept.data.clickTime = p.data.clickTime;
        kept.data.clickCount = p.data.clickCount;
        kept.lastPress = p.lastPress;
        p = kept;
    }
}

}  // namespace Engine
