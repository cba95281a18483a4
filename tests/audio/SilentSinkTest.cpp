#include "platform/audio/SilentSink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

using namespace Engine;
using namespace std::chrono_literals;

namespace {

// Stands in for a sound card's thread: pulls blocks through the sink at the card's rate.
class Card {
  public:
    explicit Card(SilentSink& sink)
        : thread_([&sink](std::stop_token stop) {
              std::vector<float> block(2 * SilentSink::kBlockFrames);
              while (!stop.stop_requested()) {
                  sink.Pull(block.data(), SilentSink::kBlockFrames);
                  std::this_thread::sleep_for(5ms);
              }
          }) {}

  private:
    std::jthread thread_;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

// The card pulls, is lost for a while and comes back: the sink keeps still while the card
// pulls, takes over at about the audio rate while it is gone, and steps back when it returns.
TEST(SilentSink, StandsInOnlyWhileTheCardIsQuiet) {
    Mixer mixer;
    SilentSink sink(mixer);
    {
        Card card(sink);
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_EQ(sink.silentBlocks(), 0u) << "nothing mixed while the card pulled";

    // Lost: a sound started now is still played through to its end, and its clip let go.
    int voice = mixer.AcquireVoice();
    std::weak_ptr<const AudioClip> clip;
    {
        auto c = AudioClip::FromSamples("beep", 1, std::vector<float>(2400, 0.2f));
        clip = c;
        mixer.Start(voice, std::move(c), 0, false, 1.0f);
    }
    const auto lost = std::chrono::steady_clock::now();
    const double mixedAtLoss = mixer.mixedSeconds();
    std::this_thread::sleep_for(600ms);
    const double quiet = Seconds(lost);
    const double mixedWhileLost = mixer.mixedSeconds() - mixedAtLoss;
    EXPECT_GT(sink.silentBlocks(), 0u);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    mixer.ReleaseVoice(voice);  // freed once the sink has applied that
    for (auto until = std::chrono::steady_clock::now() + 1s;
         !clip.expired() && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(1ms);
        mixer.CollectGarbage();
    }
    EXPECT_TRUE(clip.expired());
    // Real time, give or take the sink's wake-ups; not faster.
    EXPECT_GT(mixedWhileLost, 0.5 * quiet);
    EXPECT_LT(mixedWhileLost, quiet + 0.05);

    Card back(sink);
    std::this_thread::sleep_for(100ms);
    const auto blocks = sink.silentBlocks();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(sink.silentBlocks(), blocks) << "the card is back and the sink keeps still";
}
