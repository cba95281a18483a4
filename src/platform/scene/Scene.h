#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/loop/TaskScheduler.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

// The live scene: root objects, the components that tick, the frame tasks and the objects
// waiting for the end-of-frame destroy. One scene is current at a time; new objects go there.
class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Current() { return current_; }
    void MakeCurrent() { current_ = this; }

    int rootCount() const { return static_cast<int>(roots_.size()); }
    SceneObject* GetRoot(int index) const;
    // The first active object with this name, searched depth first from the roots; a slash path
    // ("Canvas/UILayer") names an active object and then a path below it.
    SceneObject* Find(std::string_view nameOrPath) const;

    // Destroy at the end of this frame; the object stays usable until then.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Destroy now. OnDisabled and OnDestroy run on every component of the subtree first.
    void DestroyImmediate(SceneObject* object);
    void DestroyImmediate(Component* component);

    TaskScheduler& tasks() { return tasks_; }

    // The frame loop drives these, in its order.
    void RunPendingStarts();
    void FixedTick();
    void Tick();
    void LateTick();
    void FlushDestroys();

    std::size_t tickingComponentCount() const { return components_.size() - holes_; }

  private:
    friend class SceneObject;
    friend class Component;

    enum class Phase { Fixed, Frame, Late };
    void RunPhase(Phase phase);
    void Register(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c) { pendingStart_.push_back(c); }
    void RefreshLive(Component* c);
    void AddRoot(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> TakeRoot(SceneObject* object);
    void TearDown(SceneObject* object);
    void Retire(Component* c);
    void Compact();

    static inline Scene* current_ = nullptr;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_;  // creation order; null where one was destroyed
    std::size_t holes_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<ObjectId> destroyQueue_;
    TaskScheduler tasks_;
};

// Shorthands on the object's own scene.
void Destroy(SceneObject* object);
void Destroy(Component* component);
void DestroyImmediate(SceneObject* object);
void DestroyImmediate(Component* component);

}  // namespace Engine
