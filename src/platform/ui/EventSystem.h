#pragma once

#include <vector>

#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerEventData.h"

namespace Engine {

class UiRaycaster;

// Turns touches (and the mouse, when asked) into pointer events on UI elements. It processes
// input in its own tick, so it must be created before the components that ask it questions.
class EventSystem : public ComponentT<EventSystem> {
  public:
    static constexpr int kMousePointerId = -1;

    EventSystem() = default;
    // Settings only; pointers in flight belong to the original.
    EventSystem(const EventSystem& other);

    // The most recently enabled event system; only it processes input.
    static EventSystem* current();

    int pixelDragThreshold = 10;
    bool processMouse = false;

    // Whether the pointer's raycast in this frame hit a UI element.
    bool IsPointerOverGameObject(int pointerId) const;
    // Clears out, then fills it with the hits of every enabled raycaster: higher sort order
    // first, each raycaster's hits in its own front-first order.
    void RaycastAll(Vec2 screenPoint, std::vector<UIHit>& out) const;
    // The pointer as tracked this frame, or null. Valid until the next frame's processing.
    const PointerEventData* GetPointer(int pointerId) const;

  protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void Tick() override;

  private:
    enum class Action { Hover, Press, Hold, Release, Cancel };

    struct Pointer {
        PointerEventData data;
        Ref<SceneObject> hit;        // what this frame's raycast found; a handler may kill it
        Ref<SceneObject> pressHit;   // the same at the press
        Ref<SceneObject> lastPress;  // for counting repeated presses
        bool inUse = false;
        bool seen = false;    // reported by the input this frame
        bool lifted = false;  // ended this frame; the slot frees at the next frame
        bool overUi = false;
    };

    void ProcessTouches();
    void ProcessMouse();
    bool Run(std::size_t slot, Vec2 position, Action action);
    void Process(Pointer& p, Vec2 position, Action action);
    void Raycast(Pointer& p);

    // The gesture steps touch nothing of the event system: a handler may destroy it meanwhile.
    static void UpdateHover(Pointer& p, SceneObject* now);
    static void Press(Pointer& p);
    static void Hold(Pointer& p, int dragThreshold);
    static void Release(Pointer& p, bool allowClick);
    static void CountPress(Pointer& p);
    static void DropDeadHits(Pointer& p);
    template <class H>
    static void Send(Pointer& p, SceneObject* target, void (H::*fn)(PointerEventData&));

    std::size_t Acquire(int pointerId);
    const Pointer* Find(int pointerId) const;
    void FreeLifted();

    std::vector<Pointer> pointers_;  // slots are reused, so steady input allocates nothing
    std::vector<UIHit> hits_;
    mutable std::vector<UiRaycaster*> raycasters_;  // sorted copy, reused between raycasts
};

}  // namespace Engine
