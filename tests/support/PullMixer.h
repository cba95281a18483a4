#pragma once

#include <vector>

#include "platform/audio/Mixer.h"

namespace TestSupport {

// Pulls the shared mixer for `seconds` as a sound card would, and between blocks flushes what
// the main thread queued, as every frame of the app does. Without that, commands queued while
// nothing mixed (earlier tests of the same process) can fill the ring, and a command that then
// waits in the backlog is never heard however long the test mixes.
inline void PullMixer(double seconds) {
    std::vector<float> block(2 * 256);
    Engine::Mixer& mixer = Engine::Mixer::Shared();
    for (int i = 0; i < static_cast<int>(seconds * 48000 / 256); ++i) {
        mixer.CollectGarbage();
        mixer.Mix(block.data(), 256);
    }
}

}  // namespace TestSupport
