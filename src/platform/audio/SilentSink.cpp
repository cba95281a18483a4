#include "platform/audio/SilentSink.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <system_error>

#include "platform/device/Log.h"

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;

// Often enough to keep the mixer's blocks near real time, rarely enough to cost nothing while
// the card is pulling.
constexpr auto kPoll = std::chrono::milliseconds(10);
// After a stall (a suspended machine, say) the sink catches up this far at most, not the
// whole gap at once.
constexpr std::int64_t kMaxCatchUpFrames = Mixer::kSampleRate / 4;

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

SilentSink::SilentSink(Mixer& mixer) : mixer_(mixer) {
    try {
        thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    } catch (const std::system_error& e) {
        // Only the card pulls then; without one, sounds pile up as before, but the app goes on.
        Log::Error(std::string("silent sink: no thread (") + e.what() + ")");
    }
}

SilentSink::~SilentSink() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
}

void SilentSink::Pull(float* stereoOut, int frames) {
    cardPulls_.fetch_add(1, std::memory_order_relaxed);
    if (!TryMix(stereoOut, frames)) std::fill(stereoOut, stereoOut + 2 * frames, 0.0f);
}

// Acquire and release order each Mix after the one before it, whichever thread ran that.
bool SilentSink::TryMix(float* stereoOut, int frames) {
    bool idle = false;
    if (!mixing_.compare_exchange_strong(idle, true, std::memory_order_acquire)) return false;
    mixer_.Mix(stereoOut, frames);
    mixing_.store(false, std::memory_order_release);
    return true;
}

void SilentSink::Run(std::stop_token stop) {
    std::uint64_t seenPulls = cardPulls_.load(std::memory_order_relaxed);
    Clock::time_point lastPull = Clock::now();
    // The sink's account: frames it owes the mixer since `since`, at the card's rate.
    Clock::time_point since = lastPull;
    std::int64_t mixed = 0;
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, stop, kPoll, [] { return false; });
        }
        Clock::time_point now = Clock::now();
        std::uint64_t pulls = cardPulls_.load(std::memory_order_relaxed);
        if (pulls != seenPulls) {
            seenPulls = pulls;
            lastPull = since = now;
            mixed = 0;
            continue;
        }
        if (SecondsBetween(lastPull, now) < kQuietSeconds) continue;
        auto owed =
            static_cast<std::int64_t>(SecondsBetween(since, now) * Mixer::kSampleRate) - mixed;
        if (owed > kMaxCatchUpFrames) {
            mixed += owed - kMaxCatchUpFrames;
            owed = kMaxCatchUpFrames;
        }
        for (; owed >= kBlockFrames && !stop.stop_requested(); owed -= kBlockFrames) {
            if (!TryMix(block_, kBlockFrames)) break;  // the card is back
            mixed += kBlockFrames;
            silentBlocks_.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

}  // namespace Engine
