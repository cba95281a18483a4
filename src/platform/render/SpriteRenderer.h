#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace Engine {

// Draws its object's sprite with a tint. Negative scale on the transform mirrors it.
class SpriteRenderer : public ComponentT<SpriteRenderer> {
  public:
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }

  private:
    Color color_ = Color::White();
};

}  // namespace Engine
