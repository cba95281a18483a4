#include "components/FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/CloneMap.h"
#include "platform/scene/SceneObject.h"

namespace BasicScript::Component {

void FrameAnimation::JumpToFrame(int val) {
    curFrame = std::max(0, std::min(val, maxFrame()));
    UpdateFrame();
}

void FrameAnimation::Play(bool loop) {
    curFrame = 0;
    isReversed_ = false;
    isPlaying = true;
    isLoop = loop;
}

void FrameAnimation::PlayReversed() {
    isReversed_ = true;
    isPlaying = true;
}

void FrameAnimation::RemapReferences(const Engine::CloneMap& map) {
    sprite_ = map.Remap(sprite_);
}

void FrameAnimation::OnCreate() {
    sprite_ = sceneObject()->GetComponent<Engine::SpriteRenderer>();
}

void FrameAnimation::Tick() {
    if (!isPlaying) return;
    timer_ += Engine::Time::frameTime();
    // A zero interval would ask for endless steps: take one frame per tick instead.
    int stepNum = interval > 0.0f ? static_cast<int>(std::floor(timer_ / interval)) : 1;
    for (int i = 0; i < stepNum && isPlaying; ++i)
        StepOnce();
    UpdateFrame();
    // Keep the remainder so slow frames do not make the animation drift.
    timer_ = interval > 0.0f ? timer_ - interval * static_cast<float>(stepNum) : 0.0f;
}

void FrameAnimation::StepOnce() {
    int last = std::max(0, maxFrame());
    if (isReversed_) {
        --curFrame;
        if (isLoop && curFrame < 0) curFrame = last;
        if (!isLoop && curFrame <= 0) {
            curFrame = 0;
            isPlaying = false;
        }
        return;
    }
    ++curFrame;
    if (isLoop && curFrame > last) curFrame = 0;
    if (!isLoop && curFrame >= last) {
        curFrame = last;
        isPlaying = false;
    }
}

void FrameAnimation::UpdateFrame() {
    if (!sprite_) sprite_ = sceneObject()->GetComponent<Engine::SpriteRenderer>();
    // A frame outside the atlas (curFrame is a public setting) shows nothing new.
    if (!sprite_ || curFrame < 0 || curFrame > maxFrame()) return;
    sprite_->SetSprite(assets.sprites[static_cast<std::size_t>(curFrame)]);
}

}  // namespace BasicScript::Component
