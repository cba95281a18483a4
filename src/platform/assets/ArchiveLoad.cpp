#include "platform/assets/ArchiveLoad.h"

#include <exception>
#include <utility>

#include "platform/assets/ArchiveWorker.h"
#include "platform/loop/Time.h"

namespace Engine {

ArchiveLoad::ArchiveLoad(std::string path, std::optional<long long> doneFrame)
    : path_(std::move(path)), doneFrame_(doneFrame), result_(std::make_shared<Result>()) {}

std::shared_ptr<ArchiveLoad> ArchiveLoad::Start(const std::string& path) {
    std::optional<long long> doneFrame;
    if (fixedFrames_) doneFrame = Time::frameCount() + *fixedFrames_;
    auto load = std::shared_ptr<ArchiveLoad>(new ArchiveLoad(path, doneFrame));
    // The job holds the result, not the load: a load dropped early still finishes harmlessly.
    ArchiveWorker::Instance().Post([path, result = load->result_] { Open(path, *result); });
    return load;
}

void ArchiveLoad::SetFixedFrames(std::optional<int> frames) {
    fixedFrames_ = frames;
}

void ArchiveLoad::Open(const std::string& path, Result& result) {
    std::string error;
    std::shared_ptr<Archive> archive;
    try {
        archive = Archive::OpenFile(path, error);
    } catch (const std::exception& e) {
        // Out of memory on a hostile file, say: the load must still end.
        error = "cannot open archive " + path + ": " + e.what();
    }
    {
        std::lock_guard lock(result.mutex);
        result.archive = std::move(archive);
        result.error = std::move(error);
        result.finished = true;
    }
    result.finishedSignal.notify_all();
}

bool ArchiveLoad::WorkerFinished() const {
    std::lock_guard lock(result_->mutex);
    return result_->finished;
}

bool ArchiveLoad::IsDone() const {
    if (!doneFrame_) return WorkerFinished();
    if (Time::frameCount() < *doneFrame_) return false;
    // Fixed frames are a test setting: waiting here keeps the completion frame exact.
    std::unique_lock lock(result_->mutex);
    result_->finishedSignal.wait(lock, [this] { return result_->finished; });
    return true;
}

std::shared_ptr<Archive> ArchiveLoad::archive() const {
    if (!IsDone()) return nullptr;
    std::lock_guard lock(result_->mutex);
    return result_->archive;
}

std::string ArchiveLoad::error() const {
    if (!IsDone()) return {};
    std::lock_guard lock(result_->mutex);
    return result_->error;
}

}  // namespace Engine
