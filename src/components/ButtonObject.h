#pragma once

#include "platform/scene/Component.h"

namespace BasicScript::Component {

// Zooms its object between a zoom-out and a zoom-in scale in 1/6 s, for a press feedback. The
// zoom-in scale is expected to be at least the zoom-out scale on both axes.
class ButtonObject : public Engine::ComponentT<ButtonObject> {
  public:
    enum class Anim { Static = 0, ZoomIn = 1, ZoomOut = 2 };
    static constexpr float kRate = 6.0f;  // zooms per second

    float zoomInScaleX = 0.0f;
    float zoomInScaleY = 0.0f;
    float zoomOutScaleX = 0.0f;
    float zoomOutScaleY = 0.0f;

    void InitParams(float inX, float inY, float outX, float outY);
    void ZoomIn();
    void ZoomOut();

    Anim anim() const { return anim_; }
    float timer() const { return timer_; }
    float curScaleX() const { return curScaleX_; }
    float curScaleY() const { return curScaleY_; }

  protected:
    void LateTick() override;

  private:
    void Advance(float delta);
    void SetScale(float x, float y);

    Anim anim_ = Anim::Static;
    float curScaleX_ = 0.0f;
    float curScaleY_ = 0.0f;
    float timer_ = 0.0f;  // zoom progress; kept unclamped so a reversal waits for it
};

}  // namespace BasicScript::Component
