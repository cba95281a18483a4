#pragma once

#include <memory>
#include <vector>

#include "platform/render/Sprite.h"

namespace Game::Manager {

// An ordered set of sprites stored as one asset (the frames of a frame-by-frame animation).
struct AtlasData {
    std::vector<std::shared_ptr<const Engine::Sprite>> sprites;
};

}  // namespace Game::Manager
