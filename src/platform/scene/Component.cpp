#include "platform/scene/Component.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

// A copy starts detached and unstarted; only the settings of the original come along.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    RefreshLive();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !dying_ && owner_ && owner_->activeInHierarchy();
}

// Announces a change of "active and enabled" and queues the first-enable call.
void Component::RefreshLive() {
    bool should = IsActiveAndEnabled();
    if (should == live_) return;
    live_ = should;
    if (should) {
        if (!started_ && owner_) owner_->scene()->QueueStart(this);
        OnEnabled();
    } else {
        OnDisabled();
    }
}

TaskHandle Component::StartTask(FrameTask task) {
    if (!owner_) return {};
    return owner_->scene()->tasks().Start(this, std::move(task));
}

void Component::StopAllTasks() {
    if (owner_) owner_->scene()->tasks().StopAll(this);
}

}  // namespace Engine
