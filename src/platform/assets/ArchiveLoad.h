#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/assets/Archive.h"
#include "platform/loop/AsyncOperation.h"

namespace Engine {

// An archive opening on the archive worker thread; frame tasks poll it with WaitUntilDone.
//
// A load that fails logs its error (the archive's path and why) once, on the main thread, when it
// is first seen done: the layer that knows the reason says it, in every build, and with fixed
// frames at the same frame every run.
//
// Start, IsDone, archive and error are for the main thread. The worker does the whole open
// (Archive::OpenFile: the zip read, pages decoded, JSON parsed) and then publishes the archive or
// the error once, under a lock that both sides hold only to move a few fields. Polling never
// waits for the open itself; only with SetFixedFrames does IsDone, on the completion frame, wait
// for the worker to finish, so that frame is exact. The main thread never sees the archive
// before the worker has let go of it, so an archive the main thread has used (and made textures
// in) is also freed on the main thread.
class ArchiveLoad : public AsyncOperation {
  public:
    // Never fails here: a missing file or a bad archive completes with an error.
    static std::shared_ptr<ArchiveLoad> Start(const std::string& path);
    // Tests and headless runs: when set, every load started afterwards completes exactly that
    // many frames after it started, however fast or slow the worker is.
    static void SetFixedFrames(std::optional<int> frames);

    bool IsDone() const override;
    // Null until done, and on failure.
    std::shared_ptr<Archive> archive() const;
    // Empty until done, and on success.
    std::string error() const;
    const std::string& path() const { return path_; }

  private:
    // Written once by the worker, read by the main thread once `finished` is set; both under
    // resultMutex_.
    struct Result {
        bool finished = false;
        std::shared_ptr<Archive> archive;
        std::string error;
    };

    ArchiveLoad(std::string path, std::optional<long long> doneFrame);
    // Runs on the worker; takes the worker's share of the result so it can let go under the lock.
    static void Open(const std::string& path, std::shared_ptr<Result> result);
    bool WorkerFinished() const;
    // Logs the error the first time it is called after the load is done; quiet on success.
    void ReportOnce() const;

    std::string path_;
    std::optional<long long> doneFrame_;
    std::shared_ptr<Result> result_;
    mutable bool reported_ = false;  // main thread only
    static inline std::optional<int> fixedFrames_;
    // One lock and signal for every load: the worker publishes rarely and the main thread only
    // looks, so they never contend for long, and the lock outlives any one result.
    static inline std::mutex resultMutex_;
    static inline std::condition_variable resultSignal_;
};

}  // namespace Engine
