#pragma once

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace BasicScript::Component {

// Bobs its object up and down around where it was created.
class FloatObject : public Engine::ComponentT<FloatObject> {
  public:
    enum class FloatType { Normal = 0, Sine = 1 };

    FloatType floatType = FloatType::Normal;
    float height = 1.0f;
    float speed = 5.0f;

    Engine::Vec3 originalPoint() const { return originalPoint_; }

  protected:
    void OnCreate() override;
    void LateTick() override;

  private:
    float Offset();

    Engine::Vec3 originalPoint_;
    float timer1_ = 0.0f;
    float timer2_ = 0.0f;
    float percent_ = 0.0f;
};

}  // namespace BasicScript::Component
