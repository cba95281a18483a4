#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderDevice.h"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Window;

namespace Engine {

class SdlRenderDevice;

// How an off-screen screen is drawn: by SDL's software renderer on a plain surface, or by the
// OpenGL renderer a window uses, in a hidden window of SDL's offscreen video driver (EGL; Mesa's
// llvmpipe where there is no GPU), so a screenshot shows what a child sees.
enum class HeadlessDrawing { Software, Gl };

// An off-screen "screen" of a fixed size; no display needed.
class HeadlessDisplay {
  public:
    // Null (with one log line) when the surface, window or renderer cannot be made; with Gl, also
    // when SDL offers only its software renderer there.
    static std::unique_ptr<HeadlessDisplay> Create(
        int width, int height, HeadlessDrawing drawing = HeadlessDrawing::Software);
    ~HeadlessDisplay();

    RenderDevice& device();
    int width() const { return width_; }
    int height() const { return height_; }
    // Draws the current frame and reads it back as RGBA rows from the top, at the screen's size.
    bool RenderAndRead(std::vector<std::uint8_t>& rgba);
    // Draws the current frame and writes it as a PNG at the screen's size.
    bool Screenshot(const std::string& path);

  private:
    HeadlessDisplay() = default;
    bool OpenGl();
    int width_ = 0;
    int height_ = 0;
    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderDevice> device_;
};

}  // namespace Engine
