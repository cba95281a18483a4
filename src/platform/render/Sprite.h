#pragma once

#include <memory>
#include <string>

#include "platform/math/Vec2.h"
#include "platform/render/Texture.h"

namespace Engine {

struct PixelRect {
    int x = 0;  // from the texture's left
    int y = 0;  // from the texture's top
    int width = 0;
    int height = 0;
};

// A rectangle of a texture with a pivot; 100 pixels make one world unit.
struct Sprite {
    static constexpr float kPixelsPerUnit = 100.0f;

    std::string name;
    std::shared_ptr<Texture> texture;
    PixelRect rect;
    // The point the sprite turns about and is placed by, as a fraction of the rectangle from its
    // bottom-left corner ((0.5, 0.5) is the centre).
    Vec2 pivot{0.5f, 0.5f};

    Vec2 WorldSize() const { return {rect.width / kPixelsPerUnit, rect.height / kPixelsPerUnit}; }
    bool Drawable() const { return texture && rect.width > 0 && rect.height > 0; }
};

}  // namespace Engine
