#include "platform/backend/headless/HeadlessDisplay.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/backend/sdl/SdlRenderDevice.h"
#include "platform/device/Log.h"
#include "platform/render/Renderer.h"

namespace Engine {
namespace {

// Where the encoder hands the PNG over; stb's own file writer ignores write errors.
struct PngFile {
    std::FILE* file = nullptr;
    int error = 0;  // errno of the first failure
};

// The callback returns nothing to the encoder, so an error is kept in PngFile for Screenshot to
// check. After the first one, later chunks are skipped.
void WritePng(void* context, void* data, int size) {
    auto* png = static_cast<PngFile*>(context);
    if (png->error == 0 && std::fwrite(data, 1, static_cast<std::size_t>(size), png->file) !=
                               static_cast<std::size_t>(size))
        png->error = errno != 0 ? errno : EIO;
}

// SDL's video subsystem on its offscreen driver and the GL driver under it, started by the first
// GL display and kept to the end of the process: Mesa keeps state in globals of its own that an
// unload would leave unreachable (the sanitizer builds' leak checker reports it as leaked), and a
// later GL display starts at once. Empty when they started, else why they did not.
const std::string& StartGlOnce() {
    static const std::string failure = [] {
        // The offscreen driver whatever display the environment names: this screen needs none.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (rc != 0) return std::string("the offscreen video driver: ") + SDL_GetError();
        // One hold of our own on the GL library, so closing a GL window does not unload it.
        if (SDL_GL_LoadLibrary(nullptr) != 0) return std::string(SDL_GetError());
        return std::string();
    }();
    return failure;
}

}  // namespace

bool HeadlessDisplay::OpenGl() {
    if (const std::string& failure = StartGlOnce(); !failure.empty()) {
        Log::Error("headless: no OpenGL (" + failure + ")");
        return false;
    }
    window_ =
        SDL_CreateWindow("Plinky", 0, 0, width_, height_, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
        Log::Error(std::string("headless: no OpenGL (") + SDL_GetError() + ")");
        return false;
    }
    // Chosen as a window chooses, so the shot goes through the renderer a child's screen uses.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 ||
        (info.flags & SDL_RENDERER_SOFTWARE)) {
        Log::Error(std::string("headless: no OpenGL (") +
                   (renderer_ ? "only the software renderer" : SDL_GetError()) + ")");
        return false;
    }
    return true;
}

std::unique_ptr<HeadlessDisplay> HeadlessDisplay::Create(int width, int height,
                                                         HeadlessDrawing drawing) {
    std::unique_ptr<HeadlessDisplay> d(new HeadlessDisplay());
    d->width_ = width;
    d->height_ = height;
    if (drawing == HeadlessDrawing::Gl) {
        if (!d->OpenGl()) return nullptr;
    } else {
        d->surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
        if (d->surface_) d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
        if (!d->renderer_) {
            Log::Error(std::string("headless: cannot make an off-screen renderer: ") +
                       SDL_GetError());
            return nullptr;
        }
    }
    d->device_ = std::make_unique<SdlRenderDevice>(d->renderer_);
    return d;
}

HeadlessDisplay::~HeadlessDisplay() {
    if (RenderDevice::Current() == device_.get()) RenderDevice::SetCurrent(nullptr);
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
}

RenderDevice& HeadlessDisplay::device() {
    return *device_;
}

bool HeadlessDisplay::RenderAndRead(std::vector<std::uint8_t>& rgba) {
    Renderer::RenderFrame(*device_);
    int w = 0, h = 0;
    // A size mismatch counts as failure because Screenshot passes width_ and height_ to the
    // encoder as the layout of these pixels.
    return device_->ReadPixels(rgba, w, h) && w == width_ && h == height_;
}

bool HeadlessDisplay::Screenshot(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    // Reading back before the file is opened means a failed read leaves an existing screenshot
    // untouched.
    if (!RenderAndRead(rgba)) {
        Log::Error("headless: cannot read the frame back for " + path);
        return false;
    }
    PngFile png{std::fopen(path.c_str(), "wb")};
    if (!png.file) {
        Log::Error("headless: cannot write the screenshot " + path + ": " + std::strerror(errno));
        return false;
    }
    bool encoded =
        stbi_write_png_to_func(WritePng, &png, width_, height_, 4, rgba.data(), width_ * 4) != 0;
    // Buffered bytes may fail only when they are pushed out, so a full disk can first show up here
    // or in fclose.
    if (png.error == 0 && std::fflush(png.file) != 0) png.error = errno != 0 ? errno : EIO;
    // fclose stands first in the condition so that it runs even after an earlier error, which it
    // does not replace.
    if (std::fclose(png.file) != 0 && png.error == 0) png.error = errno != 0 ? errno : EIO;
    if (!encoded) {
        Log::Error("headless: cannot encode the screenshot " + path);
        return false;
    }
    if (png.error != 0) {
        Log::Error("headless: cannot write the screenshot " + path + ": " +
                   std::strerror(png.error));
        return false;
    }
    return true;
}

}  // namespace Engine
