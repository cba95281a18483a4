#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Skeleton.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

// Shows a skeleton under its object: one scene object per bone, nested as the bones are, and
// under each slot's bone an object with a sprite renderer. Slots later in draw order sit a
// little nearer the camera. Each frame the animation on track 0 poses the bones.
class SkeletonAnimation : public ComponentT<SkeletonAnimation> {
  public:
    using SpriteResolver = std::function<std::shared_ptr<const Sprite>(std::string_view)>;
    // Local z between neighbouring slots in draw order (nearer is drawn later, in front).
    static constexpr float kSlotDepth = 0.001f;

    // Builds the bone and slot objects in the setup pose. A sprite the resolver cannot find is
    // logged and its slot shows nothing.
    // A second call replaces the objects the first one built.
    void SetSkeleton(std::shared_ptr<const SkeletonData> data, const SpriteResolver& resolve);

    // Plays name on track 0 now, replacing the current animation and the queue.
    bool SetAnimation(std::string_view name, bool loop);
    // Queues name to follow: it starts delay seconds after the end of the animation before it
    // (for a looping one, the end of the pass it is in when its successor is lined up). With
    // nothing on the track it is set at once and holds its first frame for delay seconds.
    bool AddAnimation(std::string_view name, bool loop, float delay);
    // Empty when the track is empty.
    const std::string& currentAnimationName() const;
    // Seconds into the current animation (negative while a first queued one waits).
    double trackTime() const { return time_; }

    const Skeleton& skeleton() const { return skeleton_; }
    SceneObject* FindBone(std::string_view name) const;
    SceneObject* FindSlot(std::string_view name) const;

    void RemapReferences(const CloneMap& map) override;

  protected:
    void Tick() override;

  private:
    struct TrackEntry {
        const SkeletonAnimationData* animation = nullptr;
        bool loop = false;
        float delay = 0.0f;
        double startAt = 0.0;  // in the current entry's time, once this is next in line
    };

    const SkeletonAnimationData* Lookup(std::string_view name) const;
    void Build(const SpriteResolver& resolve);
    void ResolveSprite(const std::string& name, const SpriteResolver& resolve);
    void ScheduleNext();
    void Advance(double dt);
    void Pose();

    std::shared_ptr<const SkeletonData> data_;
    Skeleton skeleton_;
    std::vector<Ref<SceneObject>> bones_;
    std::vector<Ref<SpriteRenderer>> slots_;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
    TrackEntry current_;
    // In play order. A vector keeps its room when entries leave from the front, so a figure
    // that is queued an idle after every pose allocates nothing once it has room for the queue.
    std::vector<TrackEntry> queue_;
    double time_ = 0.0;
};

}  // namespace Engine
