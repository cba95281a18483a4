/*
 * Runs one mixer from two threads at once: a helper thread keeps mixing blocks while the test
 * thread creates, plays, seeks, re-clips and destroys sources at random for 200 ms. The remaining
 * sources are then destroyed, and garbage is collected until the weak references show that each
 * clip has been freed. The helper is joined only after that, so that its counters can be compared
 * with the time the mixer says it has mixed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "audio/MixerTestClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace Engine;
using namespace MixerTest;

namespace {

// Pulls blocks on its own thread the way a device callback does, checking each one.
class MixingThread {
  public:
    explicit MixingThread(Mixer& mixer) : thread_([this, &mixer] { Run(mixer); }) {}
    ~MixingThread() { Join(); }
    // May be called twice: the test joins early to read final counts, and the destructor then
    // finds the thread no longer joinable.
    void Join() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    long blocks() const { return blocks_; }
    long outOfRange() const { return outOfRange_; }

  private:
    void Run(Mixer& mixer) {
        // 256 frames of two interleaved channels.
        std::vector<float> block(512);
        while (running_) {
            mixer.Mix(block.data(), 256);
            // The range test is negated so that NaN, which fails both comparisons, is counted too.
            for (float s : block)
                if (!(s >= -1.0f && s <= 1.0f)) outOfRange_.fetch_add(1);
            blocks_.fetch_add(1);
            std::this_thread::yield();
        }
    }

    std::atomic<bool> running_{true};
    std::atomic<long> blocks_{0};
    std::atomic<long> outOfRange_{0};
    // Declared last because members are initialised in declaration order: Run starts at once and
    // reads the flag and counters above.
    std::thread thread_;
};

TEST(MixerThread, MainThreadChangesWhileTheAudioThreadMixes) {
    Mixer mixer;
    std::vector<std::weak_ptr<const AudioClip>> made;
    {
        TestSupport::TestEngine engine;
        std::mt19937 random(7);
        std::vector<AudioSource*> sources;
        // Destroyed before the engine and the mixer, so the thread has stopped by the time either
        // goes away, even on an early exit.
        MixingThread audio(mixer);
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        long operations = 0;
        while (std::chrono::steady_clock::now() < until) {
            int pick = static_cast<int>(random() % 8);
            // An empty list forces a creation, which keeps the modulo below from dividing by zero.
            // With 40 sources, pick 0 falls through to the default case and destroys one instead.
            if (sources.size() < 40 && (pick == 0 || sources.empty())) {
                // Each clip is held by its source alone, so letting go of it really frees it.
                auto clip = random() % 2 ? Ramp(300 + random() % 3000, 1 + random() % 2)
                                         : Constant(2000 + random() % 4000, 0.9f);
                made.push_back(clip);
                SceneObject* go = SceneObject::Create("Sound");
                auto* s = go->AddComponent<AudioSource>();
                s->SetMixer(&mixer);
                s->SetClip(std::move(clip));
                sources.push_back(s);
                continue;
            }
            AudioSource* s = sources[random() % sources.size()];
            switch (pick) {
                case 1:
                    s->SetLoop(random() % 2 == 0);
                    s->Play();
                    break;
                case 2:
                    s->Stop();
                    break;
                case 3:
                    s->SetVolume(static_cast<float>(random() % 100) / 100.0f);
                    break;
                case 4:
                    s->SetTime(s->length() * static_cast<double>(random() % 100) / 100.0);
                    break;
                case 5: {
                    auto clip = random() % 4 == 0 ? nullptr : Ramp(500, 2);
                    // A null clip leaves an empty weak pointer, which already counts as expired.
                    made.push_back(clip);
                    s->SetClip(std::move(clip));
                    break;
                }
                case 6:
                    EXPECT_LE(s->time(), s->length());
                    s->isPlaying();
                    break;
                default:
                    // The pointer leaves the list before its object dies, so no later pick can
                    // reach it.
                    std::erase(sources, s);
                    DestroyImmediate(s->sceneObject());
                    break;
            }
            ++operations;
        }
        for (AudioSource* s : sources)
            DestroyImmediate(s->sceneObject());
        EXPECT_EQ(mixer.voicesInUse(), 0);

        // Once the audio thread has caught up, every clip goes on the main thread.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        auto anyAlive = [&] {
            for (const auto& w : made)
                if (!w.expired()) return true;
            return false;
        };
        while (anyAlive() && std::chrono::steady_clock::now() < deadline) {
            mixer.CollectGarbage();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Without this join, another block could be mixed between reading the counter and reading
        // the mixer's time.
        audio.Join();
        EXPECT_FALSE(anyAlive());
        EXPECT_GT(operations, 1000);
        EXPECT_GT(audio.blocks(), 10);
        EXPECT_EQ(audio.outOfRange(), 0);
        EXPECT_NEAR(mixer.mixedSeconds(), audio.blocks() * 256.0 / 48000.0, 1e-9);
    }
}

}  // namespace
