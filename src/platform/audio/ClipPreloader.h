#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/loop/AsyncOperation.h"

namespace Engine {

// A cache of decoded clips by name, filled ahead of their first play by a worker thread of its
// own, so a screen's songs are decoded while it loads rather than in the frame that plays them.
//
// Threading: every public member is for the main thread only. The worker runs the decode
// function and nothing else; it hands each result over under the cache's mutex, or frees it
// itself when the entry was dropped meanwhile. The decode function may therefore run on the
// worker and on the main thread at the same time and must be safe for that. The worker lives
// until Shutdown (or the destructor) joins it; a cache that is never destroyed must be shut
// down before the process exits, or a running decode meets the static destructors. Failures are
// reported on the main thread, once per clip until it is cleared: when a preload's operation first
// reports done or when the clip is first asked for, whichever comes first. The worker never logs,
// so with fixed frames a headless run logs the line at the same frame every time. A failure is one
// line: the MissingReport's, told the clip's name and the reason (empty from a SilentDecoder), or
// without a report one engine log line with the name and the reason (from a Decoder, or a decode
// that threw). Operations returned by Preload may outlive the cache; they then report done.
class ClipPreloader {
  public:
    // Decodes the clip at a resource path; null for one that is missing or does not decode, with
    // `error` saying why (the file and what is wrong with it). It must not log: on the worker,
    // the line would land in whatever frame the main thread is in.
    using Decoder = std::function<std::shared_ptr<const AudioClip>(const std::string& path,
                                                                   std::string& error)>;
    // The same without a reason: its failures reach the log only through the MissingReport.
    using SilentDecoder = std::function<std::shared_ptr<const AudioClip>(const std::string& path)>;
    // Told the name of a clip whose decode gave nothing, and why (empty when not known); main
    // thread only.
    using MissingReport = std::function<void(const std::string& name, const std::string& reason)>;

    ClipPreloader(Decoder decode, MissingReport reportMissing);
    ClipPreloader(SilentDecoder decode, MissingReport reportMissing);
    // Shuts down.
    ~ClipPreloader();
    ClipPreloader(const ClipPreloader&) = delete;
    ClipPreloader& operator=(const ClipPreloader&) = delete;

    // Tests and headless runs: when set, an operation started afterwards that waits for the
    // worker reports done exactly that many frames after it started, blocking then if the
    // worker is behind. One whose clips are all cached already is done at once either way.
    static void SetFixedFrames(std::optional<int> frames);

    // Queues the clips at pathPrefix + name that are not cached or on their way yet; the
    // operation is done once every named clip has been decoded or has failed.
    std::shared_ptr<const AsyncOperation> Preload(const std::vector<std::string>& names,
                                                  std::string_view pathPrefix);
    // The cached clip; one still queued is decoded here at once, one the worker is decoding is
    // waited for, and one never asked for is decoded here. Null for a failure.
    std::shared_ptr<const AudioClip> Get(const std::string& name, std::string_view pathPrefix);
    // Drops every cached clip and every queued decode. The clip the worker is decoding now is
    // thrown away when it is done, so nothing of the old list stays decoded.
    void Clear();
    // Frees one decoded clip (players holding it keep it until they let go) or cancels its
    // decode, queued or running (a running one's result is thrown away); a failure stays
    // remembered so it is not reported again.
    void Drop(const std::string& name);
    // Stops the worker for good: decodes not yet started are dropped and the one running is
    // waited for, so no decode outlives it. Clips asked for later decode when first played.
    void Shutdown();

  private:
    // Cancelled: dropped, or never to be decoded; a decode running for it is thrown away.
    enum class State { Queued, Decoding, Done, Cancelled };
    struct Entry {
        std::string name;
        std::string path;
        State state = State::Queued;            // guarded by Shared::mutex
        std::shared_ptr<const AudioClip> clip;  // written once, before state becomes Done
        std::string error;                      // why clip is null; written with it
        bool reported = false;                  // main thread only
    };
    // What the worker and the operations share with the cache; operations keep it alive.
    struct Shared {
        std::mutex mutex;
        std::condition_variable finished;  // an entry became Done
        std::condition_variable wake;      // the worker has something to do
        std::deque<std::shared_ptr<Entry>> queue;
        bool stopping = false;
        MissingReport reportMissing;
    };
    class Operation;

    static bool IsFinished(State s) { return s == State::Done || s == State::Cancelled; }
    static void ReportIfMissing(const Shared& shared, Entry& entry);
    void CancelQueued();
    bool StartWorker();
    std::shared_ptr<const AudioClip> DecodeSafely(const std::string& path,
                                                  std::string& error) const;
    void Run();

    Decoder decode_;
    std::shared_ptr<Shared> shared_;
    std::unordered_map<std::string, std::shared_ptr<Entry>> entries_;  // main thread only
    std::thread worker_;  // started by the first preload
    static inline std::optional<int> fixedFrames_;
};

}  // namespace Engine
