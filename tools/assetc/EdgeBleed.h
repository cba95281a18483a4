#pragma once

#include "assetc/Image.h"

namespace Assetc {

// Clear texels keep whatever colour the renderer left them, black. A linear filter blends a
// sprite's rim with them channel by channel, so a white sprite drawn scaled or turned gets a
// dark ring. This gives the clear texels within `rings` pixels of paint the colour of the paint
// beside them, ring by ring outward; their alpha stays 0, so nothing new is drawn.
void BleedIntoClear(Image& image, int rings);

}  // namespace Assetc
