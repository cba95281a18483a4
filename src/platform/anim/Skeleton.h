#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/SkeletonData.h"
#include "platform/math/Color.h"

namespace Engine {

// The pose of one skeleton: every bone's local values and every slot's attachment and colour,
// reset to the setup pose and then moved by an animation at a time. Posing writes in place: the
// lists are sized once, when the skeleton is made.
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
    // Per slot: an index into the data's attachmentNames, -1 for nothing shown.
    const std::vector<int>& attachments() const { return attachments_; }
    // The name of slot's attachment now, empty for none.
    const std::string& AttachmentName(std::size_t slot) const;
    const std::vector<Color>& colors() const { return colors_; }

  private:
    void ApplyBone(const BoneTimeline& timeline, float time);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<BonePose> bones_;
    std::vector<int> attachments_;
    std::vector<Color> colors_;
};

}  // namespace Engine
