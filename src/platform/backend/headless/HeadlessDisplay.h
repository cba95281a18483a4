#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderDevice.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace Engine {

class SdlRenderDevice;

// An off-screen "screen" of a fixed size drawn by SDL's software renderer; no display needed.
class HeadlessDisplay {
  public:
    // Null (with one log line) when the surface or renderer cannot be made.
    static std::unique_ptr<HeadlessDisplay> Create(int width, int height);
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
    int width_ = 0;
    int height_ = 0;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderDevice> device_;
};

}  // namespace Engine
