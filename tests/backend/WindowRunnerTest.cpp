#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/backend/sdl/SdlWindowRunner.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "support/SceneCamera.h"
#include "support/SolidSprite.h"
#include "support/TestEngine.h"

// Real windows through the runner, on SDL's dummy video and sound drivers: no display
// or sound card needed.

using namespace Engine;

namespace {

// SDL is not built with the sanitizers, and it clears an object's magic before freeing it, so a
// texture destroyed after its renderer reads freed memory unnoticed. Here SDL allocates each
// block on pages of its own and a freed block's pages become unreadable, never reused: any later
// read of it crashes the test.
namespace guarded {

constexpr std::size_t kHeader = 16;  // keeps blocks 16-byte aligned, as malloc's are

std::size_t Span(std::size_t bytes) {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (kHeader + bytes + page - 1) / page * page;
}

void* Alloc(std::size_t bytes) {
    std::size_t span = Span(bytes);
    void* base = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    std::memcpy(base, &bytes, sizeof bytes);
    return static_cast<char*>(base) + kHeader;
}

std::size_t SizeOf(void* block) {
    std::size_t bytes;
    std::memcpy(&bytes, static_cast<char*>(block) - kHeader, sizeof bytes);
    return bytes;
}

void Free(void* block) {
    if (!block) return;
    char* base = static_cast<char*>(block) - kHeader;
    std::size_t span = Span(SizeOf(block));
    madvise(base, span, MADV_DONTNEED);
    mprotect(base, span, PROT_NONE);
}

void* Calloc(std::size_t count, std::size_t size) {
    if (size && count > SIZE_MAX / size) return nullptr;
    return Alloc(count * size);  // fresh anonymous pages are zero
}

void* Realloc(void* block, std::size_t bytes) {
    if (!block) return Alloc(bytes);
    void* moved = Alloc(bytes);
    if (!moved) return nullptr;
    std::size_t old = SizeOf(block);
    std::memcpy(moved, block, old < bytes ? old : bytes);
    Free(block);
    return moved;
}

// Once per process, before SDL allocates anything.
void Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ASSERT_EQ(SDL_GetNumAllocations(), 0) << "SDL allocated before the guard was installed";
    ASSERT_EQ(SDL_SetMemoryFunctions(Alloc, Calloc, Realloc, Free), 0) << SDL_GetError();
}

}  // namespace guarded

// A hung run (a window that never closes, a sound thread never joined) fails the whole binary
// instead of stalling the suite.
class Watchdog {
  public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "window run did not finish within %llds\n",
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

constexpr Color32 kRed{255, 0, 0, 255};

// What the app saw of each run, from inside its frames.
struct RunRecord {
    bool waitForSound = true;
    int frames = 0;
    bool deviceEveryFrame = true;
    bool textureUploaded = false;
    bool centreRed = false;
    double mixedBefore = 0;
    double mixedDuring = 0;
};

struct WindowFixture {
    TestSupport::TestEngine e;
    TestSupport::LogCapture log;
    std::shared_ptr<Sprite> red = TestSupport::SolidSprite(256, 256, kRed);

    WindowFixture() {
        guarded::Install();
        // Read when SDL starts its video and audio, so set before the first run.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        TestSupport::MakeSceneCamera();
        SceneObject* go = SceneObject::Create("red");
        go->AddComponent<SpriteRenderer>()->SetSprite(red);
    }

    int Run(int frameLimit, RunRecord& r) {
        r.mixedBefore = Mixer::Shared().mixedSeconds();
        e.loop.SetInputHook([this, &r] { Frame(r); });
        WindowOptions options;
        options.windowed = true;
        options.width = 320;
        options.height = 180;
        options.allowHiddenDriver = true;
        options.frameLimit = frameLimit;
        int rc = RunInWindow(e.loop, options);
        e.loop.SetInputHook(nullptr);
        return rc;
    }

  private:
    // Runs at the start of each frame, so from the second on the previous frame has been drawn.
    void Frame(RunRecord& r) {
        ++r.frames;
        RenderDevice* device = RenderDevice::Current();
        if (!device) {
            r.deviceEveryFrame = false;
            return;
        }
        if (r.frames != 3) return;
        r.textureUploaded = red->texture->DeviceId() != 0;
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        if (device->ReadPixels(px, w, h) && w > 0 && h > 0) {
            std::size_t at = (static_cast<std::size_t>(h / 2) * w + w / 2) * 4;
            r.centreRed = px[at] == 255 && px[at + 1] == 0 && px[at + 2] == 0;
        }
        if (!r.waitForSound) return;
        // The dummy sound driver pulls on its own thread in real time; give it a moment.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (Mixer::Shared().mixedSeconds() <= r.mixedBefore &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        r.mixedDuring = Mixer::Shared().mixedSeconds();
    }
};

}  // namespace

// Two windows in a row: the second starts SDL again after the first quit it and uploads the
// texture afresh onto its own device. Once closed, the sound card stops pulling.
TEST(WindowRunner, DrawsPlaysAndClosesTwiceInARow) {
    Watchdog watchdog(std::chrono::seconds(30));
    WindowFixture f;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        RunRecord r;
        EXPECT_EQ(f.Run(6, r), 0);
        EXPECT_EQ(r.frames, 6);
        EXPECT_TRUE(r.deviceEveryFrame);
        EXPECT_TRUE(r.textureUploaded);
        EXPECT_TRUE(r.centreRed);
        EXPECT_GT(r.mixedDuring, r.mixedBefore);
        EXPECT_EQ(RenderDevice::Current(), nullptr);
    }
    double closed = Mixer::Shared().mixedSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Mixer::Shared().mixedSeconds(), closed);
    EXPECT_FALSE(f.log.Contains("no sound"));
    EXPECT_FALSE(f.log.Contains("cannot create a texture"));
}

// Without a working sound driver the window still runs, silent, and closes cleanly.
TEST(WindowRunner, RunsSilentWhenTheSoundDriverIsMissing) {
    Watchdog watchdog(std::chrono::seconds(30));
    WindowFixture f;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    RunRecord r;
    r.waitForSound = false;
    EXPECT_EQ(f.Run(3, r), 0);
    EXPECT_EQ(r.frames, 3);
    EXPECT_TRUE(r.textureUploaded);
    EXPECT_TRUE(f.log.Contains("no sound"));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The app's own default: a driver that shows nothing is no display, and nothing runs.
TEST(WindowRunner, HiddenDriverCountsAsNoDisplayUnlessAllowed) {
    Watchdog watchdog(std::chrono::seconds(30));
    WindowFixture f;
    WindowOptions options;
    options.windowed = true;
    options.frameLimit = 1;
    int frames = 0;
    f.e.loop.SetInputHook([&frames] { ++frames; });
    EXPECT_EQ(RunInWindow(f.e.loop, options), kNoDisplayStatus);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(RenderDevice::Current(), nullptr);
}
