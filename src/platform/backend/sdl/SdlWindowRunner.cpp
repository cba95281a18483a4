#include "platform/backend/sdl/SdlWindowRunner.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/Mixer.h"
#include "platform/backend/sdl/FingerSlots.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/SdlRenderDevice.h"
#include "platform/device/Log.h"
#include "platform/device/Screen.h"
#include "platform/input/InputFeed.h"
#include "platform/render/Renderer.h"

namespace Engine {
namespace {

bool QuitRequested(const SDL_Event& e) {
    if (e.type == SDL_QUIT) return true;
    return e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL);
}

// SDL's mouse is in logical (render) pixels from the top left; ours start at the bottom left.
Vec2 FromTopLeft(float x, float y) {
    return {x, static_cast<float>(Screen::height()) - y};
}

// The key under which the mouse takes a finger slot; SDL finger ids are never negative.
constexpr std::int64_t kMouseFinger = -1;

class EventPump {
  public:
    explicit EventPump(bool mouseIsFinger) : mouseIsFinger_(mouseIsFinger) {}

    // Hands every pending event to the input feed; false once the app should quit.
    bool Pump() {
        SDL_Event e;
        bool running = true;
        while (SDL_PollEvent(&e)) {
            if (QuitRequested(e)) running = false;
            Handle(e);
        }
        return running;
    }

  private:
    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                Finger(e.tfinger);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) Mouse(e.type, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Mouse(e.type, e.button.x, e.button.y);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) InputFeed::BackKey();
                break;
            default:
                break;
        }
    }

    // Finger positions come as fractions of the window.
    void Finger(const SDL_TouchFingerEvent& f) {
        Vec2 p{f.x * static_cast<float>(Screen::width()),
               (1.0f - f.y) * static_cast<float>(Screen::height())};
        if (f.type == SDL_FINGERDOWN) {
            if (int id = fingers_.Acquire(f.fingerId); id >= 0) InputFeed::FingerDown(id, p);
        } else if (int id = fingers_.Find(f.fingerId); id >= 0) {
            if (f.type == SDL_FINGERMOTION) {
                InputFeed::FingerMove(id, p);
            } else {
                InputFeed::FingerUp(id, p);
                fingers_.Release(f.fingerId);
            }
        }
    }

    void Mouse(Uint32 type, int x, int y) {
        Vec2 p = FromTopLeft(static_cast<float>(x), static_cast<float>(y));
        if (type == SDL_MOUSEMOTION) InputFeed::MouseMove(p);
        if (type == SDL_MOUSEBUTTONDOWN) InputFeed::MouseDown(p);
        if (type == SDL_MOUSEBUTTONUP) InputFeed::MouseUp(p);
        if (!mouseIsFinger_) return;
        if (type == SDL_MOUSEBUTTONDOWN) {
            if (int id = fingers_.Acquire(kMouseFinger); id >= 0) InputFeed::FingerDown(id, p);
        } else if (int id = fingers_.Find(kMouseFinger); id >= 0) {
            if (type == SDL_MOUSEMOTION) {
                InputFeed::FingerMove(id, p);
            } else {
                InputFeed::FingerUp(id, p);
                fingers_.Release(kMouseFinger);
            }
        }
    }

    bool mouseIsFinger_;
    FingerSlots fingers_;
};

// SDL keeps the screen awake by default; a timeout means the system may dim and sleep it.
void ApplySleepTimeout(int& applied) {
    int wanted = Screen::sleepTimeout();
    if (wanted == applied) return;
    applied = wanted;
    if (wanted > 0) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

// What a window run creates, torn down in reverse order of creation however the run ends: the
// sound card and the render device (with its textures) go while SDL and the renderer they use
// still exist.
struct WindowSession {
    explicit WindowSession(FrameLoop& loop) : loop(loop) {}
    ~WindowSession() {
        if (device) {
            loop.SetRenderHook(nullptr);
            if (RenderDevice::Current() == &*device) RenderDevice::SetCurrent(nullptr);
        }
        audio.reset();
        device.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (sdl) SDL_Quit();
    }
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    FrameLoop& loop;
    bool sdl = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::optional<SdlRenderDevice> device;
    std::optional<SdlAudioDevice> audio;
};

// Without XDG_RUNTIME_DIR the Wayland library cannot find a compositor, and says so on stderr
// itself while SDL probes it, before SDL goes on to the next driver. Leaving Wayland out of the
// probe in exactly that case keeps "no display" to our own one line. A driver list the user set
// is left as it is.
void SkipUnreachableWayland() {
    if (std::getenv("SDL_VIDEODRIVER") || std::getenv("WAYLAND_SOCKET")) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if ((runtime && *runtime) || (display && display[0] == '/')) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string_view name = SDL_GetVideoDriver(i);
        if (name == "wayland") continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace

int RunInWindow(FrameLoop& loop, const WindowOptions& options) {
    WindowSession session(loop);
    // Touches arrive as touches; SDL must not also turn them into mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SkipUnreachableWayland();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "plinky: no display available (%s); try --headless\n", SDL_GetError());
        return kNoDisplayStatus;
    }
    session.sdl = true;
    // Without a display SDL may still come up on a driver that shows nothing; that is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string_view name = driver ? driver : "";
    bool hidden = name == "offscreen" || name == "dummy" || name == "evdev";
    if (name.empty() || (hidden && !options.allowHiddenDriver)) {
        std::fprintf(stderr, "plinky: no display available (video driver \"%s\"); try --headless\n",
                     driver ? driver : "none");
        return kNoDisplayStatus;
    }
    SDL_DisplayMode mode{};
    SDL_GetDesktopDisplayMode(0, &mode);
    int w = options.width > 0 ? options.width : (options.windowed ? 1280 : mode.w);
    int h = options.height > 0 ? options.height : (options.windowed ? 720 : mode.h);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    session.window =
        SDL_CreateWindow("Plinky", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!session.window) {
        std::fprintf(stderr, "plinky: cannot open a window (%s)\n", SDL_GetError());
        return 1;
    }
    session.renderer = SDL_CreateRenderer(session.window, -1, SDL_RENDERER_ACCELERATED);
    if (!session.renderer)
        session.renderer = SDL_CreateRenderer(session.window, -1, SDL_RENDERER_SOFTWARE);
    SDL_GetWindowSize(session.window, &w, &h);
    Screen::SetCurrentResolution(w, h);

    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    loop.SetRealClock([start, freq] {
        return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
    });
    if (!session.renderer) {
        std::fprintf(stderr, "plinky: cannot draw in the window (%s)\n", SDL_GetError());
        return 1;
    }
    SdlRenderDevice& device = session.device.emplace(session.renderer);
    RenderDevice::SetCurrent(&device);
    session.audio.emplace(Mixer::Shared());
    loop.SetRenderHook([&device] {
        Renderer::RenderFrame(device);
        Renderer::EndFrame();
    });

    EventPump pump(options.mouseIsFinger);
    int sleepTimeout = -2;
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    int frames = 0;
    while (running) {
        running = pump.Pump();
        ApplySleepTimeout(sleepTimeout);
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / static_cast<double>(freq);
        last = now;
        loop.Step(dt);
        // Pace to the app's target frame rate; the sleep leaves a millisecond of slack.
        int fps = Screen::targetFrameRate() > 0 ? Screen::targetFrameRate() : 60;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
        double wait = 1.0 / fps - spent - 0.001;
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        if (options.frameLimit > 0 && ++frames >= options.frameLimit) running = false;
    }
    return 0;
}

}  // namespace Engine
