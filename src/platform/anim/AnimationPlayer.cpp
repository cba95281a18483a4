/*
 * Plays one clip at a time on the objects below its own. Clips are stored first, their sprite
 * names resolved next, and then Play picks one by name and shows its first frame; each tick moves
 * the time on and writes every track to its target again. Targets are looked up by path on each
 * write, so objects may come and go while a clip plays.
 */
#include "platform/anim/AnimationPlayer.h"

#include <cmath>

#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/UIImage.h"

namespace Engine {

void AnimationPlayer::SetClips(std::vector<AnimationClip> clips) {
    clips_ = std::move(clips);
    // The index belonged to the old list, so it is reset together with the playing state.
    clip_ = -1;
    playing_ = false;
    state_.clear();
}

void AnimationPlayer::ResolveSprites(const SpriteResolver& resolve) {
    for (auto& clip : clips_)
        for (auto& track : clip.tracks)
            for (auto& key : track.keys) {
                if (track.property != ClipProperty::Sprite) continue;
                // With no resolver every sprite key ends up null and is warned about; ApplyTrack
                // then leaves the shown sprite alone.
                key.sprite = resolve ? resolve(key.spriteName) : nullptr;
                if (!key.sprite)
                    Log::Warning("AnimationPlayer: state \"" + clip.name + "\": no sprite \"" +
                                 key.spriteName + "\"");
            }
}

// If two clips share a name, the first one is found.
const AnimationClip* AnimationPlayer::FindClip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

bool AnimationPlayer::Play(std::string_view name) {
    const AnimationClip* clip = FindClip(name);
    if (!clip) {
        Log::Warning("AnimationPlayer: no state \"" + std::string(name) + "\"");
        // The clip that was playing before carries on undisturbed.
        return false;
    }
    clip_ = static_cast<int>(clip - clips_.data());
    state_ = clip->name;
    time_ = 0.0f;
    playing_ = true;
    // Said once per play, not per frame: a wrong path in a clip is an authoring slip.
    for (const auto& track : clip->tracks)
        if (sceneObject() && !sceneObject()->FindChild(track.path))
            Log::Warning("AnimationPlayer: state \"" + state_ + "\": no object \"" + track.path +
                         "\" under \"" + sceneObject()->name() + "\"");
    Apply();  // the first frame shows at once, not a frame late
    return true;
}

float AnimationPlayer::normalizedTime() const {
    if (clip_ < 0) return 0.0f;
    float length = clips_[clip_].length;
    // A clip of no length counts as finished. Time 0.5 of a length of 2 gives 0.25.
    return length > 0.0f ? time_ / length : 1.0f;
}

void AnimationPlayer::OnEnabled() {
    if (!playOnEnable.empty()) Play(playOnEnable);
}

void AnimationPlayer::Tick() {
    if (!playing_ || clip_ < 0) return;
    const AnimationClip& clip = clips_[clip_];
    time_ += Time::frameTime();
    if (clip.loop && clip.length > 0.0f) {
        // Keeps the overshoot, so the rhythm does not drift: with a length of 1, a time of 1.25
        // becomes 0.25.
        time_ = std::fmod(time_, clip.length);
    } else if (time_ >= clip.length) {
        // Pinned to the end so that the Apply below still shows the final pose before the ticks
        // stop. A looping clip of zero length also lands here and plays once. clip_ stays set, so
        // normalizedTime can still report the end.
        time_ = clip.length;
        playing_ = false;
    }
    Apply();
}

void AnimationPlayer::Apply() const {
    for (const auto& track : clips_[clip_].tracks)
        ApplyTrack(track, time_);
}

void AnimationPlayer::ApplyTrack(const ClipTrack& track, float t) const {
    SceneObject* target = sceneObject() ? sceneObject()->FindChild(track.path) : nullptr;
    // An empty track would sample a default value and write that to the object, so it is skipped.
    if (!target || track.keys.empty()) return;
    Transform* tf = target->transform();
    Vec2 v = track.Sample(t);
    switch (track.property) {
        case ClipProperty::Position:
            // Clips hold two axes only, so z keeps the object's own value; rotation and scale
            // likewise leave their other axes alone.
            tf->SetLocalPosition({v.x, v.y, tf->localPosition().z});
            break;
        case ClipProperty::Rotation: {
            Vec3 e = tf->localEulerAngles();
            tf->SetLocalEulerAngles({e.x, e.y, v.x});
            break;
        }
        case ClipProperty::Scale:
            tf->SetLocalScale({v.x, v.y, tf->localScale().z});
            break;
        case ClipProperty::Alpha:
            // Only the first of these components found on the object gets the alpha, in this
            // order.
            if (auto* r = target->GetComponent<SpriteRenderer>()) {
                Color c = r->color();
                c.a = v.x;
                r->SetColor(c);
            } else if (auto* image = target->GetComponent<UIImage>()) {
                image->color.a = v.x;
            } else if (auto* group = target->GetComponent<AlphaGroup>()) {
                group->alpha = v.x;
            }
            break;
        case ClipProperty::Sprite:
            // Before the first key, or when its sprite was not found, the object keeps the sprite
            // it has.
            if (const ClipKey* key = track.SpriteAt(t); key && key->sprite) {
                if (auto* r = target->GetComponent<SpriteRenderer>())
                    r->SetSprite(key->sprite);
                else if (auto* image = target->GetComponent<UIImage>())
                    image->sprite = key->sprite;
            }
            break;
    }
}

}  // namespace Engine
