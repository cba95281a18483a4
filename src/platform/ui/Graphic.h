#pragma once

#include "platform/math/Color.h"
#include "platform/render/DrawList.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiDrawContext.h"

namespace Engine {

class RectTransform;

// A UI element that draws into the canvas and may be hit by pointers. Sits on a scene object
// with a RectTransform.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    // Appends the element's triangles. alpha is the product of the alpha groups above it.
    virtual void Populate(const UiDrawContext& ctx, float alpha, DrawList& out) const = 0;
};

}  // namespace Engine
