/*
 * Computes a skeleton's pose in two steps: SetToSetupPose restores the values from the data, then
 * Apply writes the properties an animation keys over them. Apply resets nothing itself, so a
 * caller that switches animations has to restore the setup pose first or old values remain. The
 * animation must come from the same data as the skeleton, because its bone and slot indices are
 * used unchecked.
 */
#include "platform/anim/Skeleton.h"

namespace Engine {

namespace {

// The key pair around time and the curved fraction between them; before the first key and
// after the last both ends are that key.
template <class Key>
float Segment(const std::vector<Key>& keys, float time, const Key*& a, const Key*& b) {
    // The list must not be empty. With keys at 0, 1 and 3 and time 2, a is the key at 1, b the key
    // at 3, and the curve gets (2 - 1) / (3 - 1) = 0.5. The pair chosen has time at or after a and
    // before b, so the divisor stays above zero even where two keys share a time.
    if (time <= keys.front().time) {
        a = b = &keys.front();
        return 0.0f;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time >= keys[i].time) continue;
        a = &keys[i - 1];
        b = &keys[i];
        return a->curve.Apply((time - a->time) / (b->time - a->time));
    }
    a = b = &keys.back();
    return 0.0f;
}

float Mix(float a, float b, float f) {
    return a + (b - a) * f;
}

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    if (data_) {
        bones_.resize(data_->bones.size());
        attachments_.resize(data_->slots.size());
        colors_.resize(data_->slots.size());
    }
    SetToSetupPose();
}

void Skeleton::SetToSetupPose() {
    if (!data_) return;
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& b = data_->bones[i];
        bones_[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
    for (std::size_t i = 0; i < attachments_.size(); ++i) {
        attachments_[i] = data_->slots[i].attachmentIndex;
        colors_[i] = data_->slots[i].color;
    }
}

const std::string& Skeleton::AttachmentName(std::size_t slot) const {
    static const std::string none;
    // A slot out of range reads as -1, so data_ is not touched when it is null.
    const int i = slot < attachments_.size() ? attachments_[slot] : -1;
    return i >= 0 ? data_->attachmentNames[static_cast<std::size_t>(i)] : none;
}

void Skeleton::Apply(const SkeletonAnimationData& animation, float time) {
    for (const auto& t : animation.boneTimelines)
        if (!t.keys.empty()) ApplyBone(t, time);
    for (const auto& t : animation.attachmentTimelines) {
        // Attachments switch without blending: the last listed key at or before time wins, and
        // before the first key the slot keeps what it had. Colours differ, taking their first
        // key's value early.
        const AttachmentKey* current = nullptr;
        for (const auto& k : t.keys)
            if (k.time <= time) current = &k;
        if (current) attachments_[t.slot] = current->index;
    }
    for (const auto& t : animation.colorTimelines) {
        if (t.keys.empty()) continue;
        const ColorKey* a = nullptr;
        const ColorKey* b = nullptr;
        const float f = Segment(t.keys, time, a, b);
        colors_[t.slot] = {Mix(a->color.r, b->color.r, f), Mix(a->color.g, b->color.g, f),
                           Mix(a->color.b, b->color.b, f), Mix(a->color.a, b->color.a, f)};
    }
}

void Skeleton::ApplyBone(const BoneTimeline& timeline, float time) {
    const BoneData& setup = data_->bones[timeline.bone];
    BonePose& pose = bones_[timeline.bone];
    const BoneKey* a = nullptr;
    const BoneKey* b = nullptr;
    const float f = Segment(timeline.keys, time, a, b);
    const float x = Mix(a->x, b->x, f);
    const float y = Mix(a->y, b->y, f);
    switch (timeline.type) {
        case BoneTimeline::Type::Rotate:
            // Rotation and translation keys are offsets from the setup pose: setup 30 with a
            // blended key value of 45 gives 75.
            pose.rotation = setup.rotation + x;
            break;
        case BoneTimeline::Type::Translate:
            pose.x = setup.x + x;
            pose.y = setup.y + y;
            break;
        case BoneTimeline::Type::Scale:
            // Scale keys are factors: setup 2 with 1.5 gives 3, and 1 keeps the setup scale.
            pose.scaleX = setup.scaleX * x;
            pose.scaleY = setup.scaleY * y;
            break;
    }
}

}  // namespace Engine
