#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/backend/sdl/SdlAudioDevice.h"

using namespace Engine;
using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer holds freed memory in quarantine, 256 MB of it by default, which would
// read as growth below; this test binary keeps a smaller one.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
#endif

namespace {

long ResidentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

// A machine without a sound card: nothing pulls the mixer but its silent sink, which must still
// apply every command and let the mixer free each clip it retires. A thousand one-second clips
// are 192 MB; kept, they would show.
TEST(SdlAudioDevice, WithoutADeviceMemoryStaysFlatOverAThousandClips) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    std::string previous = was ? was : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Mixer mixer;
    {
        SdlAudioDevice device(mixer);
        ASSERT_FALSE(device.open());
        std::vector<int> voices;
        for (int i = 0; i < 30; ++i)
            voices.push_back(mixer.AcquireVoice());
        std::vector<std::weak_ptr<const AudioClip>> played;
        const long before = ResidentBytes();
        long peak = before;
        for (int i = 0; i < 1000; ++i) {
            auto clip = AudioClip::FromSamples("clip", 1, std::vector<float>(48000, 0.1f));
            played.push_back(clip);
            mixer.Start(voices[static_cast<std::size_t>(i % 30)], std::move(clip), 0, false, 1.0f);
            std::this_thread::sleep_for(1ms);  // a very busy child
            if (i % 50 == 0) peak = std::max(peak, ResidentBytes());
        }
        // The sink catches up within a few of its polls.
        const auto until = std::chrono::steady_clock::now() + 2s;
        auto kept = [&] {
            mixer.CollectGarbage();
            int n = 0;
            for (const auto& p : played)
                n += !p.expired();
            return n;
        };
        while (kept() > 30 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(5ms);
        EXPECT_EQ(kept(), 30) << "only the clips still on a voice are alive";
        EXPECT_LT(peak - before, 64L << 20) << "grew by " << ((peak - before) >> 20) << " MB";
        EXPECT_GT(mixer.mixedSeconds(), 0.5);
        for (int v : voices)
            mixer.ReleaseVoice(v);
        while (kept() > 0 && std::chrono::steady_clock::now() < until + 1s)
            std::this_thread::sleep_for(5ms);
        EXPECT_EQ(kept(), 0);
    }
    setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
}
