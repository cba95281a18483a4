#pragma once

#include <array>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/PointerEventData.h"

namespace Engine {

// Sends pointer events to the components that take them. Handlers may destroy anything during
// a dispatch, so the receivers are gathered first as weak references and each is checked again
// just before its call.
class ExecuteEvents {
  public:
    template <class H>
    using Handler = void (H::*)(PointerEventData&);

    // The nearest object from start upwards (start first) with an active and enabled H.
    template <class H>
    static SceneObject* GetEventHandler(SceneObject* start) {
        return FindUpwards(start, &Accepts<H>);
    }

    // Whether target itself has an active and enabled H.
    template <class H>
    static bool CanHandle(const SceneObject* target) {
        return target && Has(*target, &Accepts<H>);
    }

    // Calls fn on every active and enabled H of target; false when there was none.
    template <class H>
    static bool Execute(SceneObject* target, PointerEventData& data, Handler<H> fn) {
        if (!target) return false;
        HandlerList list;
        Collect(*target, &Accepts<H>, list);
        for (int i = 0; i < list.count(); ++i)
            if (Component* c = list.LiveAt(i)) (dynamic_cast<H*>(c)->*fn)(data);
        return list.count() > 0;
    }

    // Execute on the nearest object from start upwards that takes the event. Returns that
    // object, or null when none took it or its handlers destroyed it.
    template <class H>
    static SceneObject* ExecuteHierarchy(SceneObject* start, PointerEventData& data,
                                         Handler<H> fn) {
        SceneObject* target = GetEventHandler<H>(start);
        if (!target) return nullptr;
        Ref<SceneObject> alive(target);
        Execute<H>(target, data, fn);
        return alive.Get();
    }

  private:
    using Filter = bool (*)(const Component*);

    template <class H>
    static bool Accepts(const Component* c) {
        const H* h = dynamic_cast<const H*>(c);
        if constexpr (requires { h->TakesDrags(); })
            return h && h->TakesDrags();
        else
            return h != nullptr;
    }

    // The receivers of one dispatch. Objects rarely have more than a few components, so these
    // live on the stack; only an unusually crowded object spills to the heap.
    class HandlerList {
      public:
        void Add(Component* c);
        int count() const { return count_; }
        // The i-th receiver if it still exists and is active and enabled, else null.
        Component* LiveAt(int i) const;

      private:
        static constexpr int kInline = 8;
        std::array<Ref<Component>, kInline> inline_{};
        std::vector<Ref<Component>> spill_;
        int count_ = 0;
    };

    static bool Has(const SceneObject& object, Filter accepts);
    static void Collect(const SceneObject& object, Filter accepts, HandlerList& out);
    static SceneObject* FindUpwards(SceneObject* start, Filter accepts);
};

}  // namespace Engine
