#pragma once

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace Engine {

// A sprite stretched over its rectangle, tinted by its colour; without a sprite, a plain
// rectangle of the colour.
class UIImage : public ComponentT<UIImage, Graphic> {
  public:
    std::shared_ptr<const Sprite> sprite;

    void Populate(const UiDrawContext& ctx, float alpha, DrawList& out) const override;
};

}  // namespace Engine
