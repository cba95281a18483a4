/*
 * Keeps the display settings in static fields and passes each accepted resolution request to a
 * single listener.
 */
#include "platform/device/Screen.h"

#include <string>

#include "platform/device/Log.h"

namespace Engine {

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Log::Warning("Screen::SetResolution ignored a size of " + std::to_string(width) + "x" +
                     std::to_string(height));
        return;
    }
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
    // The fields are set first, so a listener that asks for width() already gets the new value.
    if (listener_) listener_(width, height, fullScreen);
}

void Screen::SetSleepTimeout(int seconds) {
    sleepTimeout_ = seconds;
}

void Screen::SetTargetFrameRate(int fps) {
    targetFrameRate_ = fps;
}

// Does not call the listener, so a size reported here is not taken for a request.
void Screen::SetCurrentResolution(int width, int height) {
    width_ = width;
    height_ = height;
}

void Screen::SetResolutionListener(std::function<void(int, int, bool)> listener) {
    listener_ = std::move(listener);
}

}  // namespace Engine
