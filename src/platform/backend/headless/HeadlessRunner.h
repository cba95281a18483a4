#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/loop/FrameLoop.h"

namespace Engine {

class HeadlessDisplay;
class InputScript;

struct ScreenshotRequest {
    double time = 0.0;  // engine time of the frame to draw
    std::string file;
};

// Runs the real frame loop with no window and no sound card, at a fixed frame time, so a run
// is repeatable: the same frames, times and (seeded) random draws every time. Only the frames a
// screenshot asks for are drawn.
class HeadlessRunner {
  public:
    static constexpr double kFrameTime = 1.0 / 60.0;

    HeadlessRunner(FrameLoop& loop, HeadlessDisplay* display);
    ~HeadlessRunner();
    void SetScreenshots(std::vector<ScreenshotRequest> shots);
    // Scripted touches, fed as the engine time reaches them.
    void SetScript(InputScript script);
    // Runs frames frames and writes "start" and "end" to the event trace. False when a
    // screenshot could not be written.
    bool Run(long long frames);
    static long long FramesFor(double seconds);

  private:
    void RenderHook();

    FrameLoop& loop_;
    HeadlessDisplay* display_;
    std::unique_ptr<InputScript> script_;
    std::vector<ScreenshotRequest> shots_;  // sorted by time
    std::size_t nextShot_ = 0;
    long long frames_ = 0;
    bool ok_ = true;
};

}  // namespace Engine
