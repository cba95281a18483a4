#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/ClipPreloader.h"
#include "support/TestEngine.h"

using Engine::AsyncOperation;
using Engine::AudioClip;
using Engine::ClipPreloader;
using namespace std::chrono_literals;

namespace {

// A decoder that records every call and its thread. Paths in `blocked` wait in the decoder
// until Release; "missing" decodes to nothing and "throws" throws.
class FakeDecoder {
  public:
    std::shared_ptr<const AudioClip> Decode(const std::string& path) {
        std::unique_lock lock(mutex_);
        calls_.push_back({path, std::this_thread::get_id()});
        ++running_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !blocked_.contains(path); });
        --running_;
        if (path == "A/missing") return nullptr;
        if (path == "A/throws") throw std::runtime_error("no memory");
        auto clip = AudioClip::FromSamples(path.substr(2), 1, std::vector<float>(480, 0.25f));
        made_[path].push_back(clip);
        return clip;
    }
    // Every clip decoded for path has been freed again.
    bool AllFreed(const std::string& path) {
        std::lock_guard lock(mutex_);
        for (const auto& clip : made_[path])
            if (!clip.expired()) return false;
        return true;
    }
    // Decodes entered and not yet returned.
    int Running() {
        std::lock_guard lock(mutex_);
        return running_;
    }
    void Block(const std::string& path) {
        std::lock_guard lock(mutex_);
        blocked_.insert(path);
    }
    void Release(const std::string& path) {
        std::lock_guard lock(mutex_);
        blocked_.erase(path);
        changed_.notify_all();
    }
    // Releases path from another thread a little later, while the caller is blocked.
    std::jthread ReleaseSoon(const std::string& path) {
        return std::jthread([this, path] {
            std::this_thread::sleep_for(50ms);
            Release(path);
        });
    }
    // Waits until the decoder has been entered for path.
    bool WaitForCall(const std::string& path) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return Count(path) > 0; });
    }
    int Calls(const std::string& path) {
        std::lock_guard lock(mutex_);
        return Count(path);
    }
    // Threads the decoder ran on for path.
    std::set<std::thread::id> Threads(const std::string& path) {
        std::lock_guard lock(mutex_);
        std::set<std::thread::id> out;
        for (const auto& c : calls_)
            if (c.path == path) out.insert(c.thread);
        return out;
    }

  private:
    struct Call {
        std::string path;
        std::thread::id thread;
    };
    int Count(const std::string& path) const {
        int n = 0;
        for (const auto& c : calls_)
            n += c.path == path;
        return n;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
    std::set<std::string> blocked_;
    std::map<std::string, std::vector<std::weak_ptr<const AudioClip>>> made_;
    int running_ = 0;
};

class ClipPreloaderTest : public ::testing::Test {
  protected:
    // The fixed frame count is static, so a value left by one test would change when the next
    // test's operations become done.
    void TearDown() override { ClipPreloader::SetFixedFrames(std::nullopt); }

    // Steps frames until op is done; false after five seconds.
    bool StepUntilDone(const AsyncOperation& op) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!op.IsDone()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.Step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    TestSupport::TestEngine engine;
    FakeDecoder decoder;
    std::vector<std::string> reported;
    // Declared after decoder and reported so that it is destroyed before them: both callbacks
    // reach those members through this, and the worker may still be decoding when a test ends.
    std::unique_ptr<ClipPreloader> cache = std::make_unique<ClipPreloader>(
        [this](const std::string& path) { return decoder.Decode(path); },
        [this](const std::string& name, const std::string&) { reported.push_back(name); });
    const std::thread::id main = std::this_thread::get_id();
};

}  // namespace

TEST_F(ClipPreloaderTest, PreloadedClipsAreDecodedOnceOnTheWorker) {
    // The repeated "song" must not cause a second decode, which the count of 1 below checks.
    auto op = cache->Preload({"song", "pop", "song"}, "A/");
    ASSERT_TRUE(StepUntilDone(*op));
    for (const char* name : {"song", "pop"}) {
        auto clip = cache->Get(name, "A/");
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(cache->Get(name, "A/"), clip) << name;
        EXPECT_EQ(decoder.Calls(std::string("A/") + name), 1) << name;
        ASSERT_EQ(decoder.Threads(std::string("A/") + name).size(), 1u);
        EXPECT_NE(*decoder.Threads(std::string("A/") + name).begin(), main) << name;
    }
    // A second preload of cached clips is done at once and decodes nothing.
    EXPECT_TRUE(cache->Preload({"pop"}, "A/")->IsDone());
    EXPECT_EQ(decoder.Calls("A/pop"), 1);
    EXPECT_TRUE(reported.empty());
}

TEST_F(ClipPreloaderTest, AClipNeverPreloadedIsDecodedByTheCaller) {
    auto clip = cache->Get("pop", "A/");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(decoder.Threads("A/pop"), std::set{main});
    EXPECT_EQ(cache->Get("pop", "A/"), clip);
    EXPECT_EQ(decoder.Calls("A/pop"), 1);
}

TEST_F(ClipPreloaderTest, AskingForAClipTheWorkerIsDecodingWaitsForThatDecode) {
    decoder.Block("A/song");
    auto op = cache->Preload({"song"}, "A/");
    ASSERT_TRUE(decoder.WaitForCall("A/song"));
    EXPECT_FALSE(op->IsDone());
    // Must be started before Get, which blocks this thread until the decode ends and so leaves it
    // unable to release the path.
    auto release = decoder.ReleaseSoon("A/song");
    auto clip = cache->Get("song", "A/");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(decoder.Calls("A/song"), 1);
    EXPECT_NE(*decoder.Threads("A/song").begin(), main);
    EXPECT_TRUE(op->IsDone());
}

TEST_F(ClipPreloaderTest, AQueuedClipAskedForIsDecodedByTheCallerAndSkippedByTheWorker) {
    // Holding "first" keeps the worker busy, so "second" is certain to be still queued when Get
    // asks for it.
    decoder.Block("A/first");
    auto op = cache->Preload({"first", "second"}, "A/");
    ASSERT_TRUE(decoder.WaitForCall("A/first"));
    ASSERT_NE(cache->Get("second", "A/"), nullptr);  // not behind "first"
    EXPECT_EQ(decoder.Threads("A/second"), std::set{main});
    decoder.Release("A/first");
    ASSERT_TRUE(StepUntilDone(*op));
    EXPECT_EQ(decoder.Calls("A/second"), 1);
    EXPECT_EQ(decoder.Calls("A/first"), 1);
}

TEST_F(ClipPreloaderTest, AFailedClipIsReportedOnceAndStaysSilent) {
    // Reported by whichever the main thread sees first: the operation or a play.
    for (bool playFirst : {false, true}) {
        SCOPED_TRACE(playFirst ? "play first" : "operation first");
        reported.clear();
        // Clearing forgets the failures, so the second round tries the clips afresh and reports
        // both again.
        cache->Clear();
        auto op = cache->Preload({"missing", "throws", "pop"}, "A/");
        if (playFirst) {
            EXPECT_EQ(cache->Get("missing", "A/"), nullptr);
            EXPECT_EQ(reported, std::vector<std::string>{"missing"});
        }
        ASSERT_TRUE(StepUntilDone(*op));
        // The order is the preload list's. In the play-first round "missing" is already there from
        // Get, so the operation adds just "throws".
        EXPECT_EQ(reported, (std::vector<std::string>{"missing", "throws"}));
        EXPECT_EQ(cache->Get("missing", "A/"), nullptr);
        EXPECT_EQ(cache->Get("throws", "A/"), nullptr);
        EXPECT_NE(cache->Get("pop", "A/"), nullptr);  // the worker went on after the throw
        EXPECT_TRUE(cache->Preload({"missing"}, "A/")->IsDone());
        EXPECT_EQ(reported.size(), 2u);
    }
    EXPECT_EQ(decoder.Calls("A/missing"), 2);  // once per clear
}

// A decoder that gives its reasons makes each failure one line with the clip and the reason, on
// the main thread, once until cleared: the engine's own, or the report's when there is one.
TEST_F(ClipPreloaderTest, AFailureIsLoggedOnceWithItsReason) {
    // When the decoder throws, the exception leaves before error is set, so the reason has to come
    // from the preloader, built around the exception's text: "decoding failed (no memory)".
    auto decode = [this](const std::string& path, std::string& error) {
        auto clip = decoder.Decode(path);
        if (!clip) error = path + ": not an Ogg stream";
        return clip;
    };
    ClipPreloader reasoned(decode, nullptr);
    for (bool playFirst : {false, true}) {
        SCOPED_TRACE(playFirst ? "play first" : "operation first");
        reasoned.Clear();
        TestSupport::LogCapture logs;
        auto op = reasoned.Preload({"missing", "throws", "pop"}, "A/");
        if (playFirst) {
            EXPECT_EQ(reasoned.Get("missing", "A/"), nullptr);
            EXPECT_EQ(logs.lines.size(), 1u);
        }
        ASSERT_TRUE(StepUntilDone(*op));
        EXPECT_EQ(reasoned.Get("missing", "A/"), nullptr);
        EXPECT_EQ(reasoned.Get("throws", "A/"), nullptr);
        EXPECT_NE(reasoned.Get("pop", "A/"), nullptr);
        std::vector<std::string> lines;
        for (const auto& l : logs.lines) {
            EXPECT_EQ(l.level, Engine::LogLevel::Error);
            lines.push_back(l.message);
        }
        EXPECT_EQ(lines,
                  (std::vector<std::string>{
                      "cannot load clip \"missing\": A/missing: not an Ogg stream",
                      "cannot load clip \"throws\": A/throws: decoding failed (no memory)"}));
    }
    std::vector<std::string> told;
    ClipPreloader withReport(decode, [&](const std::string& name, const std::string& reason) {
        told.push_back(name + " | " + reason);
    });
    TestSupport::LogCapture logs;
    auto op = withReport.Preload({"missing", "pop"}, "A/");
    ASSERT_TRUE(StepUntilDone(*op));
    EXPECT_EQ(told, std::vector<std::string>{"missing | A/missing: not an Ogg stream"});
    EXPECT_TRUE(logs.lines.empty()) << "the report writes the line";
}

TEST_F(ClipPreloaderTest, FixedFramesMakeTheOperationDoneAtAnExactFrame) {
    ClipPreloader::SetFixedFrames(3);
    // A worker that is quick and one that is still decoding when the frame comes.
    for (bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow worker" : "quick worker");
        cache->Clear();
        if (slow) decoder.Block("A/song");
        auto op = cache->Preload({"song"}, "A/");
        if (!slow) {
            ASSERT_NE(cache->Get("song", "A/"), nullptr);  // finished well before the frame
        } else {
            ASSERT_TRUE(decoder.WaitForCall("A/song"));
        }
        // IsDone is asked after 0, 1 and 2 steps and must say no, although the quick worker has
        // finished by then; after the third step it must say yes.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(op->IsDone()) << "frame " << i;
            engine.Step();
        }
        // Declared outside the if so that it is not joined before IsDone is called. Joining
        // earlier would release the clip first and leave IsDone nothing to wait for.
        std::jthread release;
        if (slow) release = decoder.ReleaseSoon("A/song");
        EXPECT_TRUE(op->IsDone());  // blocks until the worker is done
        // The decoder's record runs across both rounds and Clear dropped the first round's clip,
        // so the total goes from 1 to 2.
        EXPECT_EQ(decoder.Calls("A/song"), slow ? 2 : 1);
    }
    // Clips that are all cached already wait for no worker.
    EXPECT_TRUE(cache->Preload({"song"}, "A/")->IsDone());
    EXPECT_TRUE(cache->Preload({}, "A/")->IsDone());
}

// The screen changes while its list decodes: nothing of the old list stays decoded, not even the
// clip the worker was busy with when the list was dropped.
TEST_F(ClipPreloaderTest, ClearDropsEveryClipOfTheOldListEvenTheOneBeingDecoded) {
    decoder.Block("A/song");
    auto op = cache->Preload({"song", "pop", "missing"}, "A/");
    ASSERT_TRUE(decoder.WaitForCall("A/song"));
    cache->Clear();
    EXPECT_TRUE(op->IsDone()) << "a dropped list waits for nothing";
    auto again = cache->Preload({"pop"}, "A/");  // the next screen's list, behind the busy decode
    decoder.Release("A/song");
    ASSERT_TRUE(StepUntilDone(*again));
    EXPECT_TRUE(reported.empty());  // "missing" was dropped before it was tried
    EXPECT_EQ(decoder.Calls("A/missing"), 0);
    EXPECT_EQ(decoder.Calls("A/pop"), 1);
    EXPECT_TRUE(decoder.AllFreed("A/song")) << "the worker threw the dropped song away";
    EXPECT_NE(cache->Get("song", "A/"), nullptr);
    EXPECT_EQ(decoder.Calls("A/song"), 2) << "asked for again, it decodes afresh";
}

TEST_F(ClipPreloaderTest, DropFreesADecodedClipCancelsADecodeAndKeepsFailures) {
    auto done = cache->Preload({"pop", "missing"}, "A/");
    ASSERT_TRUE(StepUntilDone(*done));
    std::weak_ptr<const AudioClip> pop = cache->Get("pop", "A/");
    ASSERT_FALSE(pop.expired());
    EXPECT_EQ(cache->Get("missing", "A/"), nullptr);
    ASSERT_EQ(reported, std::vector<std::string>{"missing"});
    done.reset();  // an operation keeps its clips

    decoder.Block("A/song");
    auto busy = cache->Preload({"song", "beep"}, "A/");
    ASSERT_TRUE(decoder.WaitForCall("A/song"));
    for (const char* name : {"pop", "missing", "song", "beep"})
        cache->Drop(name);
    EXPECT_TRUE(pop.expired()) << "nobody held it, so it is freed";
    decoder.Release("A/song");
    ASSERT_TRUE(StepUntilDone(*busy)) << "a cancelled decode finishes its operation";
    EXPECT_EQ(decoder.Calls("A/beep"), 0);
    // A preload queued behind the busy decode is done only once the worker has moved on.
    ASSERT_TRUE(StepUntilDone(*cache->Preload({"pop2"}, "A/")));
    EXPECT_TRUE(decoder.AllFreed("A/song")) << "the song being decoded was thrown away";

    EXPECT_NE(cache->Get("song", "A/"), nullptr);
    EXPECT_EQ(decoder.Calls("A/song"), 2) << "a dropped decode is decoded afresh";
    EXPECT_EQ(cache->Get("missing", "A/"), nullptr);
    EXPECT_EQ(reported.size(), 1u) << "a failure is still told once";
    EXPECT_EQ(decoder.Calls("A/missing"), 1);
    EXPECT_NE(cache->Get("pop", "A/"), nullptr);
    EXPECT_EQ(decoder.Calls("A/pop"), 2) << "a dropped clip decodes afresh";
}

TEST_F(ClipPreloaderTest, OperationsOutliveTheCache) {
    decoder.Block("A/song");
    auto op = cache->Preload({"song", "pop"}, "A/");
    ASSERT_TRUE(decoder.WaitForCall("A/song"));
    {
        // Started before the reset because destroying the cache blocks this thread until "song" is
        // finished. The inner scope joins the thread before the checks.
        auto release = decoder.ReleaseSoon("A/song");
        cache.reset();  // waits for the decode running, drops "pop"
    }
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(decoder.Calls("A/pop"), 0);
}

// The app's cache is never destroyed, so it is shut down on the way out: no decode may still be
// running when the process ends.
TEST_F(ClipPreloaderTest, ShutdownWaitsForTheRunningDecodeAndEndsTheWorker) {
    auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    const auto before = threads();
    decoder.Block("A/song");
    auto op = cache->Preload({"song", "pop"}, "A/");
    ASSERT_TRUE(decoder.WaitForCall("A/song"));
    EXPECT_EQ(threads(), before + 1);
    {
        auto release = decoder.ReleaseSoon("A/song");
        cache->Shutdown();
        EXPECT_EQ(decoder.Running(), 0) << "returned only once the decode had";
    }
    EXPECT_EQ(threads(), before) << "the worker has ended";
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(decoder.Calls("A/pop"), 0);
    // Afterwards the cache still serves, decoding on the caller's thread.
    auto later = cache->Preload({"beep"}, "A/");
    EXPECT_TRUE(later->IsDone());
    EXPECT_EQ(threads(), before) << "no worker started again";
    EXPECT_NE(cache->Get("pop", "A/"), nullptr);
    EXPECT_NE(cache->Get("beep", "A/"), nullptr);
    EXPECT_EQ(decoder.Threads("A/beep"), std::set{main});
    EXPECT_NE(cache->Get("song", "A/"), nullptr);
    cache->Shutdown();  // twice is harmless, as is the destructor after it
}
