/*
 * Owns the root objects and runs their components through starts, ticks and destruction.
 * Components sit in one flat list in registration order; destroying one leaves a null hole, so a
 * phase that is walking the list keeps valid positions, and FlushDestroys closes the holes later.
 * Destroy only queues an id, while DestroyImmediate makes the final callbacks and frees the target
 * on the spot. Starts and destroys are queued as weak references or ids, so an entry whose target
 * has already gone is skipped.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/device/Log.h"
#include "platform/scene/TickGuard.h"

namespace Engine {

Scene::Scene() {
    // The first scene becomes current by itself; later ones need MakeCurrent.
    if (!current_) current_ = this;
}

Scene::~Scene() {
    // Tasks go first, while the components hosting them still exist. The loop below relies on each
    // destroy taking its root out of roots_.
    tasks_.Clear();
    while (!roots_.empty())
        DestroyImmediate(roots_.back().get());
    if (current_ == this) current_ = nullptr;
}

SceneObject* Scene::GetRoot(int index) const {
    if (index < 0 || index >= rootCount()) return nullptr;
    return roots_[static_cast<std::size_t>(index)].get();
}

namespace {

SceneObject* FindActiveByName(SceneObject* at, std::string_view name) {
    // An inactive object hides its whole subtree from the search.
    if (!at->activeInHierarchy()) return nullptr;
    if (at->name() == name) return at;
    for (int i = 0, n = at->childCount(); i < n; ++i)
        if (SceneObject* found = FindActiveByName(at->GetChild(i), name)) return found;
    return nullptr;
}

}  // namespace

// For "Canvas/UILayer" the slash is at 6, so "Canvas" is searched for and "UILayer" is looked up
// below it. The first match for the leading name decides: if the rest of the path is not found
// there or is inactive, the result is null and no further roots are tried.
SceneObject* Scene::Find(std::string_view nameOrPath) const {
    std::size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->dying_) continue;
        SceneObject* found = FindActiveByName(root.get(), first);
        if (!found) continue;
        if (slash == std::string_view::npos) return found;
        SceneObject* below = found->FindChild(nameOrPath.substr(slash + 1));
        return below && below->activeInHierarchy() ? below : nullptr;
    }
    return nullptr;
}

void Scene::Destroy(SceneObject* object) {
    // The flag keeps a second request from queuing the same object twice.
    if (!object || object->dying_ || object->queued_) return;
    object->queued_ = true;
    destroyQueue_.push_back(object->Id());
}

void Scene::Destroy(Component* component) {
    if (!component || component->dying_ || component->queued_) return;
    if (component == component->transform()) {
        Log::Error("Destroy: a transform goes with its scene object; destroy the object instead");
        return;
    }
    component->queued_ = true;
    destroyQueue_.push_back(component->Id());
}

// The last calls a component gets; it stops ticking from here on.
void Scene::Retire(Component* c) {
    // Set before the callbacks, so IsActiveAndEnabled is already false and toggling the component
    // inside them cannot announce it again. OnDisabled goes only to a component that was live;
    // OnDestroy runs even for one that never started.
    c->dying_ = true;
    if (c->live_) {
        c->live_ = false;
        GuardedCall(c, "OnDisabled", [c] { c->OnDisabled(); });
    }
    GuardedCall(c, "OnDestroy", [c] { c->OnDestroy(); });
    Unregister(c);
}

// Marks the subtree dying and tells every component, before anything is freed.
void Scene::TearDown(SceneObject* object) {
    object->dying_ = true;
    // Parents are told before their children. Indexing and re-reading the size keeps the walk
    // valid if a callback adds components or children.
    for (std::size_t i = 0; i < object->components_.size(); ++i) {
        Component* c = object->components_[i].get();
        if (!c->dying_) Retire(c);
    }
    for (std::size_t i = 0; i < object->children_.size(); ++i)
        if (!object->children_[i]->dying_) TearDown(object->children_[i].get());
}

void Scene::DestroyImmediate(SceneObject* object) {
    if (!object || object->dying_) return;
    TearDown(object);
    // Ownership leaves the hierarchy first, and the reset then frees the subtree, after all its
    // callbacks have run.
    std::unique_ptr<SceneObject> owned = object->Detach();
    owned.reset();
}

void Scene::DestroyImmediate(Component* component) {
    if (!component || component->dying_) return;
    if (component == component->transform()) {
        Log::Error("DestroyImmediate: a transform goes with its scene object");
        return;
    }
    // Must precede the removal, which frees the component: OnDestroy still sees its owner.
    Retire(component);
    if (SceneObject* owner = component->sceneObject()) owner->RemoveComponent(component);
}

void Scene::FlushDestroys() {
    // OnDestroy may queue more; they go in this same flush.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        // Something already destroyed, perhaps along with its parent earlier in this flush,
        // resolves to null and fails both casts.
        Object* target = Object::Resolve(destroyQueue_[i]);
        if (auto* so = dynamic_cast<SceneObject*>(target)) {
            DestroyImmediate(so);
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            DestroyImmediate(c);
        }
    }
    destroyQueue_.clear();
    tasks_.SweepDeadHosts();
    Compact();
}

void Scene::Register(Component* c) {
    c->sceneIndex_ = components_.size();
    components_.push_back(c);
}

void Scene::Unregister(Component* c) {
    if (c->sceneIndex_ < components_.size() && components_[c->sceneIndex_] == c) {
        // Nulled rather than erased, because erasing would shift later components and make a
        // running phase skip one.
        components_[c->sceneIndex_] = nullptr;
        ++holes_;
    }
}

// Closes the holes while keeping the order: [A, null, B, null] becomes [A, B], with B's index
// going from 2 to 1. Writing never overtakes reading, so it works in place.
void Scene::Compact() {
    if (holes_ == 0) return;
    std::size_t out = 0;
    for (Component* c : components_) {
        if (!c) continue;
        c->sceneIndex_ = out;
        components_[out++] = c;
    }
    components_.resize(out);
    holes_ = 0;
}

void Scene::AddRoot(std::unique_ptr<SceneObject> object) {
    object->parent_ = nullptr;
    roots_.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::TakeRoot(SceneObject* object) {
    auto it =
        std::find_if(roots_.begin(), roots_.end(), [object](auto& p) { return p.get() == object; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::RunPendingStarts() {
    // Starts may create components that start in this same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].Get();
        // A component that is inactive by now loses its entry but stays unstarted, so RefreshLive
        // queues it again when it next becomes live.
        if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
        // Set before the call, so a duplicate entry, left by disabling and enabling again before
        // the start, is skipped.
        c->started_ = true;
        GuardedCall(c, "OnFirstEnable", [c] { c->OnFirstEnable(); });
    }
    pendingStart_.clear();
}

void Scene::RunPhase(Phase phase) {
    // Components added during the phase wait for the next one.
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        // Checked just before each call, so a component disabled or destroyed by an earlier one in
        // the same phase is passed over. Queuing a component stops its ticks at once; queuing its
        // object sets no flag here, so those components tick until the flush.
        if (!c || !c->started_ || c->queued_ || !c->live_) continue;
        switch (phase) {
            case Phase::Fixed:
                GuardedCall(c, "FixedTick", [c] { c->FixedTick(); });
                break;
            case Phase::Frame:
                GuardedCall(c, "Tick", [c] { c->Tick(); });
                break;
            case Phase::Late:
                GuardedCall(c, "LateTick", [c] { c->LateTick(); });
                break;
        }
    }
}

void Scene::FixedTick() {
    RunPhase(Phase::Fixed);
}
void Scene::Tick() {
    RunPhase(Phase::Frame);
}
void Scene::LateTick() {
    RunPhase(Phase::Late);
}

void Destroy(SceneObject* object) {
    if (object) object->scene()->Destroy(object);
}
// A component without an owner has no scene to ask, so the call does nothing.
void Destroy(Component* component) {
    if (component && component->sceneObject())
        component->sceneObject()->scene()->Destroy(component);
}
void DestroyImmediate(SceneObject* object) {
    if (object) object->scene()->DestroyImmediate(object);
}
void DestroyImmediate(Component* component) {
    if (component && component->sceneObject())
        component->sceneObject()->scene()->DestroyImmediate(component);
}

}  // namespace Engine
