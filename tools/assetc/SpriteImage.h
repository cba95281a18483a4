#pragma once

#include <filesystem>
#include <string>

#include "assetc/Image.h"

namespace Assetc {

// One picture on its way into an atlas.
struct SpriteImage {
    std::string name;
    Image image;
    // Fractions of the picture from its bottom-left corner.
    double pivotX = 0.5, pivotY = 0.5;
    std::filesystem::path source;
};

}  // namespace Assetc
