#pragma once

#include <memory>

#include "platform/loop/FrameTask.h"
#include "platform/scene/Object.h"

namespace Engine {

class CloneMap;
class SceneObject;
class Transform;

// Behaviour attached to a scene object. The engine calls the ticks below; a component only
// ticks while it is enabled and its object is active in the hierarchy.
class Component : public Object {
  public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject* sceneObject() const { return owner_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    // A copy for instantiate; the copy is not attached yet.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // After a whole subtree was copied: point references into the original at the copy.
    virtual void RemapReferences(const CloneMap&) {}

    // Starts a frame task hosted on this component: it runs at once up to its first wait and
    // ends when this component is destroyed.
    TaskHandle StartTask(FrameTask task);
    void StopAllTasks();

  protected:
    // At creation (when added, or once the whole copy exists for an instantiated one).
    virtual void OnCreate() {}
    // Once, the first time the object is active in the hierarchy, before the first tick.
    virtual void OnFirstEnable() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void Tick() {}
    virtual void LateTick() {}
    virtual void FixedTick() {}
    virtual void OnDestroy() {}

  private:
    friend class SceneObject;
    void RefreshLive();

    friend class Scene;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool live_ = false;    // active and enabled, as last announced with OnEnabled/OnDisabled
    bool queued_ = false;  // waiting for the end-of-frame destroy
    bool dying_ = false;   // being torn down now
    std::size_t sceneIndex_ = 0;
};

// Gives a component class its Clone from its copy constructor.
template <class Derived, class Base = Component>
class ComponentT : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace Engine
