#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/render/Font.h"
#include "platform/render/RenderDevice.h"

namespace Engine {

// The development overlay's immediate-mode GUI. Components call it during their ticks each frame;
// the renderer draws what was queued at the end of the frame and clears it. Main thread only.
class Gui {
  public:
    // The background of the buttons queued after this call; its alpha is kept.
    static void SetBackgroundColor(Color c);
    // Called by the input layer once a frame: the pointer in pixels from the top left, and whether
    // it was released this frame.
    static void SetPointer(Vec2 topLeftPixels, bool wentUp);
    // Null goes back to the default font. A change while text is queued applies from the next
    // frame, so one frame's text shares one atlas.
    static void SetFont(std::shared_ptr<Font> font);
    // The face loaded when no font is set (DejaVu Sans, where Debian puts it, by default).
    static void SetDefaultFontPath(const std::string& path);

    // Queues a button (x, y: its top left in pixels from the top left of the screen) and returns
    // whether the pointer went up inside it this frame.
    static bool Button(float x, float y, float width, float height, std::string_view label);

    // Draws this frame's queue: all rectangles in one call, then all text in one call. Expects
    // the current device, which the font atlas is uploaded to.
    static void Draw(RenderDevice& device);
    // Empties the queue and forgets this frame's pointer release.
    static void Clear();
    static std::size_t queuedCount();
};

}  // namespace Engine
