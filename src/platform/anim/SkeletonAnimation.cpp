/*
 * Plays skeleton animations on scene objects. SetSkeleton builds an object for each bone and a
 * sprite renderer for each slot; Tick then moves the clock on, switches to the next queued
 * animation when it is due and writes the computed pose to those objects. The clock time_ counts
 * from the start of the current entry, and the front of the queue is scheduled against it. Bones,
 * slots and sprites keep the order of the data's lists, so one index serves both sides.
 */
#include "platform/anim/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/CloneMap.h"
#include "platform/scene/Scene.h"

namespace Engine {

namespace {

// Float frame times add up a hair off whole-frame marks; a switch due on a frame happens on it.
constexpr double kTimeSlack = 1e-6;

const std::shared_ptr<const Sprite> kNoSprite;

}  // namespace

void SkeletonAnimation::SetSkeleton(std::shared_ptr<const SkeletonData> data,
                                    const SpriteResolver& resolve, std::string label) {
    data_ = std::move(data);
    label_ = std::move(label);
    skeleton_ = Skeleton(data_);
    // The current and queued entries point into the old data, so they are dropped with it. The
    // label is already set because Build uses it to report missing sprites.
    current_ = {};
    queue_.clear();
    time_ = 0.0;
    missingNames_.clear();
    emptyReported_ = false;
    Build(resolve);
    Pose();
}

void SkeletonAnimation::Report(const std::string& message) const {
    Log::Warning((label_.empty() ? std::string("SkeletonAnimation") : label_) + ": " + message);
}

const SkeletonAnimationData* SkeletonAnimation::Lookup(std::string_view name) {
    if (!data_) {
        if (!emptyReported_)
            Report("no skeleton to play \"" + std::string(name) + "\" on; it shows nothing");
        emptyReported_ = true;
        return nullptr;
    }
    if (const SkeletonAnimationData* anim = data_->FindAnimation(name)) return anim;
    // An unknown name is reported once per skeleton, so an app that keeps asking for it does not
    // fill the log.
    if (std::find(missingNames_.begin(), missingNames_.end(), name) == missingNames_.end()) {
        missingNames_.emplace_back(name);
        const std::string& playing = currentAnimationName();
        Report("no animation \"" + std::string(name) + "\"" +
               (playing.empty() ? std::string() : "; \"" + playing + "\" plays on"));
    }
    return nullptr;
}

bool SkeletonAnimation::SetAnimation(std::string_view name, bool loop) {
    const SkeletonAnimationData* anim = Lookup(name);
    if (!anim) return false;
    // Restarts from 0 even when the same animation is playing, and drops the queue. Posing here
    // shows the change without waiting for the next Tick.
    current_ = {anim, loop, 0.0f};
    queue_.clear();
    time_ = 0.0;
    Pose();
    return true;
}

bool SkeletonAnimation::AddAnimation(std::string_view name, bool loop, float delay) {
    const SkeletonAnimationData* anim = Lookup(name);
    if (!anim) return false;
    // An animation that played once and ended is still current, so a new one is queued behind it.
    // Just the front entry is scheduled; later ones wait until the entry before them is playing.
    if (current_.animation) {
        queue_.push_back({anim, loop, delay, 0.0});
        if (queue_.size() == 1) ScheduleNext();
        return true;
    }
    current_ = {anim, loop, 0.0f};
    // With nothing to wait for, the delay becomes negative time: for 0.5 the clock starts at -0.5,
    // and Pose holds the first frame until it passes 0.
    time_ = -std::max(0.0f, delay);
    Pose();
    return true;
}

const std::string& SkeletonAnimation::currentAnimationName() const {
    static const std::string none;
    return current_.animation ? current_.animation->name : none;
}

SceneObject* SkeletonAnimation::FindBone(std::string_view name) const {
    int i = data_ ? data_->FindBone(name) : -1;
    return i >= 0 ? bones_[i].Get() : nullptr;
}

SceneObject* SkeletonAnimation::FindSlot(std::string_view name) const {
    int i = data_ ? data_->FindSlot(name) : -1;
    SpriteRenderer* r = i >= 0 ? slots_[i].Get() : nullptr;
    return r ? r->sceneObject() : nullptr;
}

void SkeletonAnimation::SetColor(const Color& c) {
    color_ = c;
    Pose();
}

void SkeletonAnimation::RemapReferences(const CloneMap& map) {
    // Pose writes through these references, so a copy that kept the old ones would move the
    // original's objects.
    for (auto& b : bones_)
        b = map.Remap(b);
    for (auto& s : slots_)
        s = map.Remap(s);
}

void SkeletonAnimation::Tick() {
    if (!current_.animation) return;
    Advance(Time::frameTime());
    Pose();
}

void SkeletonAnimation::Build(const SpriteResolver& resolve) {
    for (const auto& b : bones_)
        if (SceneObject* o = b.Get(); o && o->parent() == sceneObject()) DestroyImmediate(o);
    bones_.clear();
    slots_.clear();
    sprites_.clear();
    if (!data_) return;
    for (const auto& b : data_->bones) {
        // A parent has to be listed before its children, since its object is looked up in bones_
        // while that list is still growing.
        Transform* parent = b.parent >= 0 ? bones_[b.parent]->transform() : transform();
        bones_.emplace_back(SceneObject::Create(b.name, parent));
    }
    // Rank in draw order decides depth; equal orders keep their listed order.
    std::vector<int> rank(data_->slots.size());
    std::iota(rank.begin(), rank.end(), 0);
    // For slot orders 2, 0, 1 the rank list becomes 1, 2, 0: slot 1 gets depth step 0, slot 2 step
    // 1 and slot 0 step 2.
    std::stable_sort(rank.begin(), rank.end(),
                     [&](int a, int b) { return data_->slots[a].order < data_->slots[b].order; });
    slots_.resize(data_->slots.size());
    for (std::size_t r = 0; r < rank.size(); ++r) {
        const SlotData& s = data_->slots[rank[r]];
        SceneObject* o = SceneObject::Create(s.name, bones_[s.bone]->transform());
        o->transform()->SetLocalPosition({0.0f, 0.0f, -kSlotDepth * static_cast<float>(r)});
        slots_[rank[r]] = o->AddComponent<SpriteRenderer>();
    }
    // A damaged page takes many sprites with it: the first is named, the rest counted.
    const std::string* firstMissing = nullptr;
    int moreMissing = 0;
    for (const std::string& name : data_->attachmentNames) {
        // A null is stored too, which keeps sprites_ in step with the attachment indices that Pose
        // uses.
        sprites_.push_back(resolve ? resolve(name) : nullptr);
        if (sprites_.back()) continue;
        if (firstMissing)
            ++moreMissing;
        else
            firstMissing = &name;
    }
    if (firstMissing)
        Report("no sprite \"" + *firstMissing + "\"" +
               (moreMissing ? " and " + std::to_string(moreMissing) + " more" : std::string()) +
               "; those slots show nothing");
}

// The next entry starts delay after the end of the current pass: a loop that has run for a
// while finishes the pass it is in rather than being cut off.
void SkeletonAnimation::ScheduleNext() {
    // A 2 second loop at time 5 is in its third pass: floor(2.5) + 1 = 3, so end is 6 and a delay
    // of 0.5 gives startAt 6.5. A zero duration skips the division.
    double d = current_.animation->duration;
    double end = d;
    if (current_.loop && d > 0.0)
        end = (std::floor(std::max(0.0, time_) / d + kTimeSlack) + 1.0) * d;
    if (!current_.loop && time_ > d) end = time_;  // ended a while ago: the delay counts from now
    TrackEntry& next = queue_.front();
    // A negative delay starts the next entry before the end, but no earlier than time 0 of the
    // current one.
    next.startAt = std::max(0.0, end + next.delay);
}

void SkeletonAnimation::Advance(double dt) {
    time_ += dt;
    while (!queue_.empty() && time_ + kTimeSlack >= queue_.front().startAt) {
        // Time past the mark carries over: due at 2 with the clock at 2.02, the next entry begins
        // at 0.02. The new entry must be current before ScheduleNext runs, which measures from it.
        time_ -= queue_.front().startAt;
        current_ = queue_.front();
        queue_.pop_front();
        if (!queue_.empty()) ScheduleNext();
    }
}

void SkeletonAnimation::Pose() {
    // Without this reset, properties keyed by the previous animation alone would keep their last
    // values.
    skeleton_.SetToSetupPose();
    if (const SkeletonAnimationData* anim = current_.animation) {
        double t = std::max(0.0, time_);
        double d = anim->duration;
        // At time 5 with a duration of 2, a loop shows 1 and an animation played once holds 2. The
        // clamp to 0 covers the negative time of a first delay.
        t = current_.loop && d > 0.0 ? std::fmod(t, d) : std::min(t, d);
        skeleton_.Apply(*anim, static_cast<float>(t));
    }
    const auto& poses = skeleton_.bones();
    for (std::size_t i = 0; i < bones_.size() && i < poses.size(); ++i) {
        SceneObject* o = bones_[i].Get();
        if (!o) continue;  // destroyed by the app; the rest still moves
        const auto& p = poses[i];
        o->transform()->SetLocalPosition({p.x, p.y, 0.0f});
        o->transform()->SetLocalEulerAngles({0.0f, 0.0f, p.rotation});
        o->transform()->SetLocalScale({p.scaleX, p.scaleY, 1.0f});
    }
    const auto& attachments = skeleton_.attachments();
    const auto& colors = skeleton_.colors();
    for (std::size_t i = 0; i < slots_.size() && i < attachments.size(); ++i) {
        SpriteRenderer* r = slots_[i].Get();
        if (!r) continue;
        const int a = attachments[i];
        const std::shared_ptr<const Sprite>& sprite = a >= 0 ? sprites_[a] : kNoSprite;
        if (r->sprite() != sprite) r->SetSprite(sprite);
        // The figure's tint multiplies the slot's own colour, so SetColor leaves the animated
        // colours in effect.
        r->SetColor(color_ * colors[i]);
    }
}

}  // namespace Engine
