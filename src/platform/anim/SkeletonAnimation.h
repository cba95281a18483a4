#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Skeleton.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

// Shows a skeleton under its object: one scene object per bone, nested as the bones are, and
// under each slot's bone an object with a sprite renderer. Slots later in draw order sit a
// little nearer the camera. Each frame the animation on track 0 poses the bones and slots.
// Instantiating the object copies the bone and slot objects with it, and the copy's component
// drives its own.
class SkeletonAnimation : public ComponentT<SkeletonAnimation> {
  public:
    using SpriteResolver = std::function<std::shared_ptr<const Sprite>(std::string_view)>;
    // Local z between neighbouring slots in draw order (nearer is drawn later, in front).
    static constexpr float kSlotDepth = 0.001f;

    // Builds the bone and slot objects in the setup pose. Sprites the resolver cannot find are
    // logged in one line and their slots show nothing. `label` says where this figure comes
    // from (a layout path and the skeleton's reference) at the start of its log lines. Null
    // data leaves the component empty: it shows nothing and its operations are refused, with
    // one line. A second call replaces the objects the first one built.
    void SetSkeleton(std::shared_ptr<const SkeletonData> data, const SpriteResolver& resolve,
                     std::string label = {});

    // Plays name on track 0 now, replacing the current animation and the queue. A name the
    // skeleton lacks is refused (logged once per name) and what plays goes on.
    bool SetAnimation(std::string_view name, bool loop);
    // Queues name to follow: it starts delay seconds after the end of the animation before it
    // (for a looping one, the end of the pass it is in when its successor is lined up). With
    // nothing on the track it is set at once and holds its first frame for delay seconds.
    bool AddAnimation(std::string_view name, bool loop, float delay);
    // Empty when the track is empty.
    const std::string& currentAnimationName() const;
    // Seconds into the current animation (negative while a first queued one waits).
    double trackTime() const { return time_; }

    // A tint for the whole figure, multiplied into every slot's posed colour. The slots'
    // renderers belong to this component: each pose sets their colour to that product, so a
    // tint is given here rather than on a slot's renderer.
    const Color& color() const { return color_; }
    void SetColor(const Color& c);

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

    const SkeletonAnimationData* Lookup(std::string_view name);
    void Report(const std::string& message) const;
    void Build(const SpriteResolver& resolve);
    void ScheduleNext();
    void Advance(double dt);
    void Pose();

    std::shared_ptr<const SkeletonData> data_;
    std::string label_;
    Skeleton skeleton_;
    std::vector<Ref<SceneObject>> bones_;
    std::vector<Ref<SpriteRenderer>> slots_;
    // Parallel to the data's attachmentNames: resolved once, when the objects are built.
    std::vector<std::shared_ptr<const Sprite>> sprites_;
    Color color_ = Color::White();
    TrackEntry current_;
    std::deque<TrackEntry> queue_;
    double time_ = 0.0;
    // Faults already logged, so an app that asks every frame is told once.
    std::vector<std::string> missingNames_;
    bool emptyReported_ = false;
};

}  // namespace Engine
