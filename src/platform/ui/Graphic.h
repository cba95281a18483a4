#pragma once

#include "platform/math/Color.h"
#include "platform/render/DrawList.h"
#include "platform/scene/Component.h"

namespace Engine {

class RectTransform;

// A UI element that draws into the canvas and may be hit by pointers. Must sit on a scene
// object with a RectTransform.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    // Appends the element's triangles; corners are output pixels computed by the canvas pass.
    // alpha is the product of the alpha groups above.
    virtual void Populate(const struct UiDrawContext& ctx, float alpha, DrawList& out) const = 0;
};

}  // namespace Engine
