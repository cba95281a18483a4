#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace TestSupport {

// A w x h sprite of one colour on a texture of its own.
inline std::shared_ptr<Engine::Sprite> SolidSprite(int w, int h, Engine::Color32 c) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    auto s = std::make_shared<Engine::Sprite>();
    s->texture = Engine::Texture::FromRgba(w, h, std::move(px));
    s->rect = {0, 0, w, h};
    return s;
}

}  // namespace TestSupport
