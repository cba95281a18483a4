#pragma once

#include <vector>

#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEventData.h"

namespace Engine {

// Something the event system asks which UI elements lie under a screen point (a canvas's hit
// tester). Enabled raycasters register themselves; the event system merges their hits.
class UiRaycaster : public Component {
  public:
    // Appends the hits under screenPoint, front first, with depth larger for elements in front.
    virtual void Raycast(Vec2 screenPoint, std::vector<UIHit>& out) const = 0;
    // Canvases drawn later come first in the merged list.
    virtual int sortOrder() const { return 0; }

    static const std::vector<UiRaycaster*>& All();

  protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace Engine
