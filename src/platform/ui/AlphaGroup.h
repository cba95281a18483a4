#pragma once

#include "platform/scene/Component.h"

namespace Engine {

// Fades a whole UI subtree: the alphas of nested groups multiply. At 0 the subtree draws
// nothing but, unless blocksRaycasts is off, still catches pointers.
class AlphaGroup : public ComponentT<AlphaGroup> {
  public:
    float alpha = 1.0f;
    bool blocksRaycasts = true;
};

}  // namespace Engine
