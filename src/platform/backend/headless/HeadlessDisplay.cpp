#include "platform/backend/headless/HeadlessDisplay.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <vector>

#include "platform/backend/sdl/SdlRenderDevice.h"
#include "platform/device/Log.h"
#include "platform/render/Renderer.h"

namespace Engine {

std::unique_ptr<HeadlessDisplay> HeadlessDisplay::Create(int width, int height) {
    std::unique_ptr<HeadlessDisplay> d(new HeadlessDisplay());
    d->width_ = width;
    d->height_ = height;
    d->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (d->surface_) d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
    if (!d->renderer_) {
        Log::Error(std::string("headless: cannot make an off-screen renderer: ") + SDL_GetError());
        return nullptr;
    }
    d->device_ = std::make_unique<SdlRenderDevice>(d->renderer_);
    return d;
}

HeadlessDisplay::~HeadlessDisplay() {
    if (RenderDevice::Current() == device_.get()) RenderDevice::SetCurrent(nullptr);
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

RenderDevice& HeadlessDisplay::device() {
    return *device_;
}

bool HeadlessDisplay::RenderAndRead(std::vector<std::uint8_t>& rgba) {
    Renderer::RenderFrame(*device_);
    int w = 0, h = 0;
    return device_->ReadPixels(rgba, w, h) && w == width_ && h == height_;
}

bool HeadlessDisplay::Screenshot(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    if (!RenderAndRead(rgba)) {
        Log::Error("headless: cannot read the frame back for " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width_, height_, 4, rgba.data(), width_ * 4)) {
        Log::Error("headless: cannot write the screenshot " + path);
        return false;
    }
    return true;
}

}  // namespace Engine
