#pragma once

#include <vector>

#include "platform/ui/UiRaycaster.h"

namespace Engine {

// The UI elements of a canvas under a screen point: every raycast-target graphic whose rectangle
// contains the point, front first (the reverse of drawing order). Elements under an alpha group
// that does not block raycasts are skipped; inactive and zero-sized ones never hit. Sits on the
// canvas's object.
class CanvasHitTester : public ComponentT<CanvasHitTester, UiRaycaster> {
  public:
    void Raycast(Vec2 screenPoint, std::vector<UIHit>& out) const override;
};

}  // namespace Engine
