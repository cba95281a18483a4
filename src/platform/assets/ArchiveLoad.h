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
class ArchiveLoad : public AsyncOperation {
  public:
    // Never fails here: a missing file or a bad archive completes with an error.
    static std::shared_ptr<ArchiveLoad> Start(const std::string& path);
    // Tests: when set, every load started afterwards completes exactly that many frames after it
    // started, however fast the worker is.
    static void SetFixedFrames(std::optional<int> frames);

    bool IsDone() const override;
    // Null until done, and on failure.
    std::shared_ptr<Archive> archive() const;
    // Empty until done, and on success.
    std::string error() const;
    const std::string& path() const { return path_; }

  private:
    // Written by the worker, read by the main thread once `finished` is set.
    struct Result {
        std::mutex mutex;
        std::condition_variable finishedSignal;
        bool finished = false;
        std::shared_ptr<Archive> archive;
        std::string error;
    };

    ArchiveLoad(std::string path, std::optional<long long> doneFrame);
    static void Open(const std::string& path, Result& result);
    bool WorkerFinished() const;

    std::string path_;
    std::optional<long long> doneFrame_;
    std::shared_ptr<Result> result_;
    static inline std::optional<int> fixedFrames_;
};

}  // namespace Engine
