#pragma once

#include <functional>

#include "platform/render/DrawList.h"

namespace Engine {

class RenderDevice;

// Draws a frame: the scene through the main camera, then the UI pass, then the development
// overlay. Everything is laid out in the current resolution; the device scales it to its output.
class Renderer {
  public:
    // The UI pass, set by the UI layer: it appends its triangles to the draw list it is given.
    static void SetUiPass(std::function<void(int width, int height, DrawList& out)> pass);

    static void RenderFrame(RenderDevice& device);
    // The end of every frame, drawn or not: the immediate-mode overlay starts afresh.
    static void EndFrame();
    // The scene pass alone, for tests and benchmarks.
    static const DrawList& BuildScene(int width, int height);
    // The UI pass alone (empty without one), likewise.
    static const DrawList& BuildUi(int width, int height);
};

}  // namespace Engine
