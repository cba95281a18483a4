/*
 * Builds and submits the layers of a frame back to front, from one state object made on first use
 * and kept for the whole run. BuildScene and BuildUi each clear and refill their own draw list and
 * return a reference to it, so a result holds only until the same function runs again. RenderFrame
 * submits one list before building the other.
 */
#include "platform/render/Renderer.h"

#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Gui.h"
#include "platform/render/RenderDevice.h"

namespace Engine {
namespace {
struct State {
    ScenePass scenePass;
    DrawList scene;
    DrawList ui;
    std::function<void(int, int, DrawList&)> uiPass;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Renderer::SetUiPass(std::function<void(int, int, DrawList&)> pass) {
    S().uiPass = std::move(pass);
}

const DrawList& Renderer::BuildScene(int width, int height) {
    State& s = S();
    s.scene.Clear();
    // Without a main camera the list stays empty, and RenderFrame clears to black.
    if (Camera* cam = Camera::main()) s.scenePass.Build(*cam, width, height, s.scene);
    return s.scene;
}

const DrawList& Renderer::BuildUi(int width, int height) {
    State& s = S();
    s.ui.Clear();
    if (s.uiPass) s.uiPass(width, height, s.ui);
    return s.ui;
}

void Renderer::RenderFrame(RenderDevice& device) {
    int w = Screen::width(), h = Screen::height();
    device.SetLogicalSize(w, h);
    Camera* cam = Camera::main();
    device.Clear(cam ? cam->backgroundColor : Color::Black());
    BuildScene(w, h).Submit(device);
    BuildUi(w, h).Submit(device);
    Gui::Draw(device);
    device.Present();
}

void Renderer::EndFrame() {
    Gui::Clear();
}

}  // namespace Engine
