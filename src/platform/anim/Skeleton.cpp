/*
 * Turns an animation and a time into local bone values and slot attachments. Apply changes only
 * what its timelines key and leaves the rest as it was, so a caller that switches animations
 * resets with SetToSetupPose first, as SkeletonAnimation does before it applies one.
 */
#include "platform/anim/Skeleton.h"

namespace Engine {

namespace {

// (x, y) of the keys at time: before the first and after the last they hold.
void Sample(const std::vector<BoneKey>& keys, float time, float& x, float& y) {
    // front() needs at least one key; Apply skips empty timelines before they get here.
    if (time <= keys.front().time) {
        x = keys.front().x, y = keys.front().y;
        return;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const BoneKey& b = keys[i];
        // b ends up as the first key later than time and a is at or before it, so the divisor
        // b.time - a.time is above zero even when keys share a time.
        if (time >= b.time) continue;
        const BoneKey& a = keys[i - 1];
        float f = a.curve.Apply((time - a.time) / (b.time - a.time));
        x = a.x + (b.x - a.x) * f;
        y = a.y + (b.y - a.y) * f;
        return;
    }
    x = keys.back().x, y = keys.back().y;
}

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    SetToSetupPose();
}

void Skeleton::SetToSetupPose() {
    bones_.clear();
    attachments_.clear();
    if (!data_) return;
    for (const auto& b : data_->bones)
        bones_.push_back({b.x, b.y, b.rotation, b.scaleX, b.scaleY});
    for (const auto& s : data_->slots)
        attachments_.push_back(s.attachment);
}

void Skeleton::Apply(const SkeletonAnimationData& animation, float time) {
    for (const auto& t : animation.boneTimelines)
        if (!t.keys.empty()) ApplyBone(t, time);
    for (const auto& t : animation.attachmentTimelines) {
        const AttachmentKey* current = nullptr;
        for (const auto& k : t.keys)
            if (k.time <= time) current = &k;
        // With no key reached yet, the slot keeps the attachment it had.
        if (current) attachments_[t.slot] = current->name;
    }
}

void Skeleton::ApplyBone(const BoneTimeline& timeline, float time) {
    const BoneData& setup = data_->bones[timeline.bone];
    BonePose& pose = bones_[timeline.bone];
    float x = 0.0f;
    float y = 0.0f;
    Sample(timeline.keys, time, x, y);
    switch (timeline.type) {
        case BoneTimeline::Type::Rotate:
            // Values build on the setup pose, not the current one, so applying twice does not add
            // up: setup 30 and key 15 give 45 both times.
            pose.rotation = setup.rotation + x;
            break;
        case BoneTimeline::Type::Translate:
            pose.x = setup.x + x;
            pose.y = setup.y + y;
            break;
        case BoneTimeline::Type::Scale:
            pose.scaleX = setup.scaleX * x;
            pose.scaleY = setup.scaleY * y;
            break;
    }
}

}  // namespace Engine
