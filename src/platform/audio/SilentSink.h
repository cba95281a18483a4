#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/audio/Mixer.h"

namespace Engine {

// Keeps a mixer pulled at the audio rate when no sound card does: with no device at all, or one
// that stopped calling back mid-run (unplugged, its server gone). Without pulls the mixer never
// takes its commands, so every command waits in its backlog and no clip it retires is freed.
//
// The card pulls through Pull. The sink's own thread watches those pulls; once the card has been
// quiet for kQuietSeconds it mixes in the card's stead, block by block at the card's rate, and
// throws the sound away. When the card pulls again, the sink steps back.
//
// Threading: construct and destroy on the main thread (the destructor joins the sink's thread);
// Pull on the card's audio thread. Mixer::Mix runs on one thread at a time: the card and the sink
// each take it through one atomic flag without waiting, and a card pull that finds the sink
// mixing gives one block of silence. Pull never allocates, locks or waits.
class SilentSink {
  public:
    static constexpr int kBlockFrames = 256;
    static constexpr double kQuietSeconds = 0.1;

    explicit SilentSink(Mixer& mixer);
    ~SilentSink();
    SilentSink(const SilentSink&) = delete;
    SilentSink& operator=(const SilentSink&) = delete;

    // --- The card's audio thread -----------------------------------------------------------
    // Mixes frames stereo frames into stereoOut (2 * frames floats).
    void Pull(float* stereoOut, int frames);

    // --- Any thread --------------------------------------------------------------------------
    // Blocks the sink has mixed in the card's stead.
    std::uint64_t silentBlocks() const { return silentBlocks_.load(std::memory_order_relaxed); }

  private:
    bool TryMix(float* stereoOut, int frames);
    void Run(std::stop_token stop);

    Mixer& mixer_;
    std::atomic<bool> mixing_{false};  // someone is inside Mixer::Mix
    std::atomic<std::uint64_t> cardPulls_{0};
    std::atomic<std::uint64_t> silentBlocks_{0};
    // Sink thread only.
    float block_[2 * kBlockFrames] = {};
    std::mutex mutex_;  // only for the wait between polls
    std::condition_variable_any wake_;
    std::jthread thread_;  // started in the constructor's body, once everything it uses exists
};

}  // namespace Engine
