#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/SkeletonData.h"

namespace Engine {

// The pose of one skeleton: every bone's local values and every slot's attachment, reset to the
// setup pose and then moved by an animation at a time.
class Skeleton {
  public:
    struct BonePose {
        float x = 0.0f;
        float y = 0.0f;
        float rotation = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
    };

    Skeleton() = default;
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    void SetToSetupPose();
    // Poses the keyed bones and slots at time seconds into the animation (held past its ends).
    void Apply(const SkeletonAnimationData& animation, float time);

    const std::shared_ptr<const SkeletonData>& data() const { return data_; }
    const std::vector<BonePose>& bones() const { return bones_; }
    const std::vector<std::string>& attachments() const { return attachments_; }

  private:
    void ApplyBone(const BoneTimeline& timeline, float time);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<BonePose> bones_;
    std::vector<std::string> attachments_;
};

}  // namespace Engine
