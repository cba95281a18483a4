#pragma once

#include <functional>

namespace Engine {

// The display as the app sees it: the current (render) resolution, and the requests the app makes
// of the device. The backend applies the requests and reports the native size.
class Screen {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Asks for a render resolution; the backend scales it to the window.
    static void SetResolution(int width, int height, bool fullScreen);
    static bool fullScreen() { return fullScreen_; }
    // Seconds without input before the screen may dim and sleep; never 0 in this app.
    static int sleepTimeout() { return sleepTimeout_; }
    static void SetSleepTimeout(int seconds);
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps);

    // Backends: the screen's size at start-up (or after the window changed), and a listener for
    // resolution requests.
    static void SetCurrentResolution(int width, int height);
    static void SetResolutionListener(std::function<void(int, int, bool)> listener);

  private:
    static inline int width_ = 1920;
    static inline int height_ = 1080;
    static inline bool fullScreen_ = true;
    static inline int sleepTimeout_ = -1;
    static inline int targetFrameRate_ = -1;
    static inline std::function<void(int, int, bool)> listener_;
};

}  // namespace Engine
