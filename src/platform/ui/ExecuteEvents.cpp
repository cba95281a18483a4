/*
 * Holds the untemplated half of event dispatch: the templates in the header pass a filter for one
 * handler type, and these functions search objects with it or gather receivers. Components that
 * are inactive or disabled are passed over.
 */
#include "platform/ui/ExecuteEvents.h"

namespace Engine {

void ExecuteEvents::HandlerList::Add(Component* c) {
    if (count_ < kInline) {
        inline_[static_cast<std::size_t>(count_)] = Ref<Component>(c);
    } else {
        // With kInline at 8, the ninth receiver becomes spill_[0].
        spill_.emplace_back(c);
    }
    ++count_;
}

// Needs i from 0 to count() - 1. The state is read anew, since an earlier handler may have
// disabled this receiver.
Component* ExecuteEvents::HandlerList::LiveAt(int i) const {
    const Ref<Component>& ref = i < kInline ? inline_[static_cast<std::size_t>(i)]
                                            : spill_[static_cast<std::size_t>(i - kInline)];
    Component* c = ref.Get();
    return c && c->IsActiveAndEnabled() ? c : nullptr;
}

bool ExecuteEvents::Has(const SceneObject& object, Filter accepts) {
    for (int i = 0, n = object.componentCount(); i < n; ++i) {
        const Component* c = object.GetComponentAt(i);
        if (c && c->IsActiveAndEnabled() && accepts(c)) return true;
    }
    return false;
}

void ExecuteEvents::Collect(const SceneObject& object, Filter accepts, HandlerList& out) {
    for (int i = 0, n = object.componentCount(); i < n; ++i) {
        Component* c = object.GetComponentAt(i);
        if (c && c->IsActiveAndEnabled() && accepts(c)) out.Add(c);
    }
}

SceneObject* ExecuteEvents::FindUpwards(SceneObject* start, Filter accepts) {
    for (SceneObject* at = start; at; at = at->parent())
        if (Has(*at, accepts)) return at;
    return nullptr;
}

}  // namespace Engine
