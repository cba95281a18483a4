/*
 * LateTick alternates between a wait, where time_ runs down in seconds, and a breath, where
 * Breathe runs it up from 0 to 2 as a phase. Breathe turns the phase into an alpha, and at the end
 * picks the next wait through ResetTime. OnFirstEnable finds the one picture to fade and sets the
 * first wait.
 */
#include "components/BreathObject.h"

#include <algorithm>

#include "platform/device/Random.h"
#include "platform/loop/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/CloneMap.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIImage.h"

namespace BasicScript::Component {

float BreathObject::ResetTime() const {
    return isRandom ? Engine::Random::Shared().Range(minResetTime, maxResetTime) : intervalTime;
}

// A copy of a started object breathes on its own picture.
void BreathObject::RemapReferences(const Engine::CloneMap& map) {
    sprite_ = map.Remap(sprite_);
    image_ = map.Remap(image_);
}

void BreathObject::OnFirstEnable() {
    if (type == Type::UIImage)
        image_ = sceneObject()->GetComponent<Engine::UIImage>();
    else
        sprite_ = sceneObject()->GetComponent<Engine::SpriteRenderer>();
    time_ = isRandom ? Engine::Random::Shared().Range(minResetTime, maxResetTime) : delayTime;
}

void BreathObject::LateTick() {
    float dt = Engine::Time::frameTime();
    if (isBreath_) {
        Breathe(dt);
        return;
    }
    time_ -= dt;
    if (time_ <= 0.0f) {
        time_ = 0.0f;
        isBreath_ = true;
    }
}

void BreathObject::Breathe(float dt) {
    // Speed scales the breath alone, not the waits: a breath takes 2 / speed seconds.
    time_ += dt * speed;
    if (time_ >= 2.0f) {
        // Always back to fully opaque, even when maxAlpha is lower.
        SetAlpha(1.0f);
        isBreath_ = false;
        time_ = ResetTime();
        return;
    }
    // v runs 1, 0, 1 as time_ goes 0, 1, 2. With minAlpha 0.2 and maxAlpha 1, time_ 0.75 gives v
    // 0.25 and alpha 0.4.
    float v = time_ < 1.0f ? 1.0f - time_ : time_ - 1.0f;
    SetAlpha(minAlpha + std::clamp(v, 0.0f, 1.0f) * (maxAlpha - minAlpha));
}

void BreathObject::SetAlpha(float alpha) {
    Engine::Color c{1.0f, 1.0f, 1.0f, alpha};
    if (image_) image_->color = c;
    if (sprite_) sprite_->SetColor(c);
}

}  // namespace BasicScript::Component
