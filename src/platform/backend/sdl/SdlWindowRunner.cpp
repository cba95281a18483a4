#include "platform/backend/sdl/SdlWindowRunner.h"

#include <SDL.h>

#include <cstdio>
#include <string_view>

#include "platform/device/Log.h"
#include "platform/backend/sdl/SdlRenderDevice.h"
#include "platform/device/Screen.h"
#include "platform/render/Renderer.h"

namespace Engine {
namespace {

bool QuitRequested(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return true;
    return e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL);
}

}  // namespace

int RunInWindow(FrameLoop& loop, const WindowOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "plinky: no display available (%s); try --headless\n", SDL_GetError());
        return 1;
    }
    // Without a display SDL may still come up on a driver that shows nothing; that is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view name = driver ? driver : "";
    if (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev") {
        std::fprintf(stderr, "plinky: no display available (video driver \"%s\"); try --headless\n",
                     driver ? driver : "none");
        SDL_Quit();
        return 1;
    }
    SDL_DisplayMode mode{};
    SDL_GetDesktopDisplayMode(0, &mode);
    int w = options.width > 0 ? options.width : (options.windowed ? 1280 : mode.w);
    int h = options.height > 0 ? options.height : (options.windowed ? 720 : mode.h);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window =
        SDL_CreateWindow("Plinky", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        std::fprintf(stderr, "plinky: cannot open a window (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_GetWindowSize(window, &w, &h);
    Screen::SetCurrentResolution(w, h);

    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    loop.SetRealClock([start, freq] {
        return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
    });
    if (!renderer) {
        std::fprintf(stderr, "plinky: cannot draw in the window (%s)\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SdlRenderDevice device(renderer);
    RenderDevice::SetCurrent(&device);
    loop.SetRenderHook([&device] {
        Renderer::RenderFrame(device);
        Renderer::EndFrame();
    });

    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (QuitRequested(e)) running = false;
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / static_cast<double>(freq);
        last = now;
        loop.Step(dt);
        // Pace to the app's target frame rate; the sleep leaves a millisecond of slack.
        int fps = Screen::targetFrameRate() > 0 ? Screen::targetFrameRate() : 60;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
        double wait = 1.0 / fps - spent - 0.001;
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    loop.SetRenderHook(nullptr);
    RenderDevice::SetCurrent(nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace Engine
