#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {
class SpriteRenderer;
class UIImage;
}  // namespace Engine

namespace BasicScript::Component {

// Fades the object's sprite or UI image out and back in, now and then. The colour is always
// white with the breath's alpha: any tint is replaced.
class BreathObject : public Engine::ComponentT<BreathObject> {
  public:
    enum class Type { Sprite = 0, UIImage = 1 };

    Type type = Type::Sprite;
    bool isRandom = true;
    float delayTime = 0.0f;     // first wait when not random
    float intervalTime = 0.0f;  // later waits when not random
    float minAlpha = 0.0f;
    float maxAlpha = 1.0f;
    float minResetTime = 2.0f;
    float maxResetTime = 5.0f;
    float speed = 1.0f;

    float ResetTime() const;

    float time() const { return time_; }
    bool isBreath() const { return isBreath_; }

    void RemapReferences(const Engine::CloneMap& map) override;

  protected:
    void OnFirstEnable() override;
    void LateTick() override;

  private:
    void Breathe(float dt);
    void SetAlpha(float alpha);

    Engine::Ref<Engine::SpriteRenderer> sprite_;
    Engine::Ref<Engine::UIImage> image_;
    float time_ = 0.0f;
    bool isBreath_ = false;
};

}  // namespace BasicScript::Component
