#include "platform/assets/ArchiveLoad.h"

#include <exception>
#include <utility>

#include "platform/assets/ArchiveWorker.h"
#include "platform/device/Log.h"
#include "platform/loop/Time.h"

namespace Engine {

ArchiveLoad::ArchiveLoad(std::string path, std::optional<long long> doneFrame)
    : path_(std::move(path)), doneFrame_(doneFrame), result_(std::make_shared<Result>()) {}

std::shared_ptr<ArchiveLoad> ArchiveLoad::Start(const std::string& path) {
    std::optional<long long> doneFrame;
    if (fixedFrames_) doneFrame = Time::frameCount() + *fixedFrames_;
    auto load = std::shared_ptr<ArchiveLoad>(new ArchiveLoad(path, doneFrame));
    // The job holds the result, not the load: a load dropped before the worker reaches it is
    // skipped, and one dropped later still finishes harmlessly.
    ArchiveWorker::Instance().Post(
        [path, result = load->result_]() mutable { Open(path, std::move(result)); });
    return load;
}

void ArchiveLoad::SetFixedFrames(std::optional<int> frames) {
    fixedFrames_ = frames;
}

void ArchiveLoad::Open(const std::string& path, std::shared_ptr<Result> result) {
    // Only this job still holds the result: the load was dropped, nobody can ask any more.
    if (result.use_count() == 1) return;
    std::string error;
    std::shared_ptr<Archive> archive;
    try {
        archive = Archive::OpenFile(path, error);
    } catch (const std::exception& e) {
        // Out of memory on a hostile file, say: the load must still end.
        error = "cannot open archive " + path + ": " + e.what();
    }
    // Dropped while opening: the archive was never seen, so it may go here, outside the lock.
    if (result.use_count() == 1) return;
    {
        std::lock_guard lock(resultMutex_);
        result->archive = std::move(archive);
        result->error = std::move(error);
        result->finished = true;
        // Let go before the main thread can look: if this was the last share, the main thread
        // never had the archive; if not, the main thread frees it, textures and all.
        result.reset();
    }
    resultSignal_.notify_all();
}

bool ArchiveLoad::WorkerFinished() const {
    std::lock_guard lock(resultMutex_);
    return result_->finished;
}

void ArchiveLoad::ReportOnce() const {
    if (reported_) return;
    reported_ = true;
    std::string error;
    {
        std::lock_guard lock(resultMutex_);
        error = result_->error;
    }
    if (!error.empty()) Log::Error(error);
}

bool ArchiveLoad::IsDone() const {
    if (!doneFrame_) {
        if (!WorkerFinished()) return false;
    } else {
        if (Time::frameCount() < *doneFrame_) return false;
        // Fixed frames trade the main thread's wait for an exact completion frame.
        std::unique_lock lock(resultMutex_);
        resultSignal_.wait(lock, [this] { return result_->finished; });
    }
    ReportOnce();
    return true;
}

std::shared_ptr<Archive> ArchiveLoad::archive() const {
    if (!IsDone()) return nullptr;
    std::lock_guard lock(resultMutex_);
    return result_->archive;
}

std::string ArchiveLoad::error() const {
    if (!IsDone()) return {};
    std::lock_guard lock(resultMutex_);
    return result_->error;
}

}  // namespace Engine
