#include "platform/audio/ClipPreloader.h"

#include <exception>
#include <system_error>
#include <utility>

#include "platform/device/Log.h"
#include "platform/loop/Time.h"

namespace Engine {

// Done once every clip it names is decoded, failed or dropped; polled by frame tasks.
class ClipPreloader::Operation : public AsyncOperation {
  public:
    Operation(std::shared_ptr<Shared> shared, std::vector<std::shared_ptr<Entry>> entries,
              std::optional<long long> doneFrame)
        : shared_(std::move(shared)), entries_(std::move(entries)), doneFrame_(doneFrame) {}

    bool IsDone() const override {
        // Once true, later polls skip both the lock and the reporting.
        if (done_) return true;
        {
            std::unique_lock lock(shared_->mutex);
            if (doneFrame_) {
                // With a fixed frame the answer depends on the frame count alone: made at frame
                // 100 with 3 fixed frames, the operation is not done through frame 102, even if
                // the clips are ready, and at 103 it blocks until they are.
                if (Time::frameCount() < *doneFrame_) return false;
                // Fixed frames are a test and headless setting: waiting here keeps the
                // completion frame exact.
                shared_->finished.wait(lock, [this] { return AllFinished(); });
            } else if (!AllFinished()) {
                return false;
            }
        }
        // Finished entries no longer change, so they are read without the lock.
        for (const auto& e : entries_)
            ReportIfMissing(*shared_, *e);
        done_ = true;
        return true;
    }

  private:
    // The caller must hold the shared mutex, as the worker changes these states. An empty list
    // counts as finished.
    bool AllFinished() const {
        for (const auto& e : entries_)
            if (!IsFinished(e->state)) return false;
        return true;
    }

    std::shared_ptr<Shared> shared_;
    std::vector<std::shared_ptr<Entry>> entries_;
    std::optional<long long> doneFrame_;
    mutable bool done_ = false;
};

ClipPreloader::ClipPreloader(Decoder decode, MissingReport reportMissing)
    : decode_(std::move(decode)), shared_(std::make_shared<Shared>()) {
    shared_->reportMissing = std::move(reportMissing);
}

// Adapts a decoder that gives no reason: the error text stays empty unless the decoder throws, so
// without a callback ReportIfMissing logs nothing for a plain null. An empty decoder stays an
// empty Decoder, because a lambda around it would look callable and get past the test in
// DecodeSafely.
ClipPreloader::ClipPreloader(SilentDecoder decode, MissingReport reportMissing)
    : ClipPreloader(
          decode ? Decoder([decode = std::move(decode)](const std::string& path, std::string&) {
              return decode(path);
          })
                 : Decoder(),
          std::move(reportMissing)) {}

ClipPreloader::~ClipPreloader() {
    Shutdown();
}

void ClipPreloader::Shutdown() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        CancelQueued();
    }
    shared_->wake.notify_all();
    shared_->finished.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ClipPreloader::SetFixedFrames(std::optional<int> frames) {
    // Read by Preload when it makes an operation, so operations already handed out keep their
    // completion frame.
    fixedFrames_ = frames;
}

std::shared_ptr<const AsyncOperation> ClipPreloader::Preload(const std::vector<std::string>& names,
                                                             std::string_view pathPrefix) {
    std::vector<std::shared_ptr<Entry>> wanted;
    wanted.reserve(names.size());
    bool waits = false;
    bool queued = false;
    {
        std::lock_guard lock(shared_->mutex);
        for (const auto& name : names) {
            auto [it, added] = entries_.try_emplace(name);
            if (added) {
                it->second = std::make_shared<Entry>();
                it->second->name = name;
                it->second->path = std::string(pathPrefix) + name;
                shared_->queue.push_back(it->second);
                queued = true;
            }
            if (!IsFinished(it->second->state)) waits = true;
            wanted.push_back(it->second);
        }
    }
    if (queued && !worker_.joinable() && !StartWorker()) {
        // Without a worker the clips are decoded when first played, as if never preloaded.
        std::lock_guard lock(shared_->mutex);
        CancelQueued();
        waits = false;
        queued = false;
    }
    if (queued) shared_->wake.notify_one();
    std::optional<long long> doneFrame;
    if (waits && fixedFrames_) doneFrame = Time::frameCount() + *fixedFrames_;
    return std::make_shared<Operation>(shared_, std::move(wanted), doneFrame);
}

// Forgotten, so a later Get decodes them on the spot. Called under the mutex.
void ClipPreloader::CancelQueued() {
    for (auto& q : shared_->queue) {
        if (q->state != State::Queued) continue;  // already decoded by a Get
        q->state = State::Cancelled;
        entries_.erase(q->name);
    }
    shared_->queue.clear();
}

bool ClipPreloader::StartWorker() {
    if (shared_->stopping) return false;  // shut down: main thread only, so read without the lock
    try {
        worker_ = std::thread([this] { Run(); });
        return true;
    } catch (const std::system_error& e) {
        Log::Error(std::string("clip preloader: no worker thread (") + e.what() +
                   "); clips decode when played");
        return false;
    }
}

// Takes one of three ways: a queued clip is claimed and decoded on the calling thread, one being
// decoded or already finished is waited for, and an unknown name is decoded and remembered.
std::shared_ptr<const AudioClip> ClipPreloader::Get(const std::string& name,
                                                    std::string_view pathPrefix) {
    std::shared_ptr<Entry> entry;
    if (auto it = entries_.find(name); it != entries_.end()) {
        entry = it->second;
        std::unique_lock lock(shared_->mutex);
        if (entry->state == State::Queued) {
            // Still behind other clips in the queue: decoding it here is quicker than waiting
            // for those, and the worker skips it when it gets there.
            entry->state = State::Decoding;
            // The lock is dropped for the slow decode so the worker can go on with other clips.
            // Both threads may then be inside decode_ at once, so the decoder must allow
            // concurrent calls.
            lock.unlock();
            std::string error;
            auto clip = DecodeSafely(entry->path, error);
            lock.lock();
            entry->clip = std::move(clip);
            entry->error = std::move(error);
            entry->state = State::Done;
            lock.unlock();
            shared_->finished.notify_all();
        } else {
            shared_->finished.wait(lock, [&] { return IsFinished(entry->state); });
        }
    } else {
        // Never asked for: no other thread can see the entry yet.
        entry = std::make_shared<Entry>();
        entry->name = name;
        entry->path = std::string(pathPrefix) + name;
        entry->clip = DecodeSafely(entry->path, entry->error);
        entry->state = State::Done;
        // A failed decode is kept as well, so the next Get returns null without trying the file
        // again.
        entries_.emplace(name, entry);
    }
    ReportIfMissing(*shared_, *entry);
    return entry->clip;
}

// A clip the worker is decoding is marked cancelled too: the worker throws its result away, so
// what was dropped is freed rather than cached behind the caller's back.
void ClipPreloader::Clear() {
    {
        std::lock_guard lock(shared_->mutex);
        for (auto& [name, e] : entries_)
            if (!IsFinished(e->state)) e->state = State::Cancelled;
        shared_->queue.clear();
        entries_.clear();
    }
    shared_->finished.notify_all();
}

void ClipPreloader::Drop(const std::string& name) {
    {
        std::lock_guard lock(shared_->mutex);
        auto it = entries_.find(name);
        if (it == entries_.end()) return;
        std::shared_ptr<Entry> entry = it->second;
        if (entry->state == State::Done && !entry->clip) return;
        if (entry->state == State::Queued) std::erase(shared_->queue, entry);
        if (!IsFinished(entry->state)) entry->state = State::Cancelled;
        entries_.erase(it);
    }
    shared_->finished.notify_all();
}

// The flag sits on the shared entry, so several operations and Get together report a missing clip
// once. Cancelled entries are not reported, since nothing was tried. Callers release the mutex
// first, so the callback does not hold up the worker.
void ClipPreloader::ReportIfMissing(const Shared& shared, Entry& entry) {
    if (entry.reported || entry.state != State::Done || entry.clip) return;
    entry.reported = true;
    if (shared.reportMissing)
        shared.reportMissing(entry.name, entry.error);
    else if (!entry.error.empty())
        Log::Error("cannot load clip \"" + entry.name + "\": " + entry.error);
}

std::shared_ptr<const AudioClip> ClipPreloader::DecodeSafely(const std::string& path,
                                                             std::string& error) const {
    try {
        auto clip = decode_ ? decode_(path, error) : nullptr;
        // A decoder may leave text behind and still succeed; only failures keep their reason.
        if (clip) error.clear();
        return clip;
    } catch (const std::exception& e) {
        // Out of memory on a damaged file, say: it counts as a clip that did not decode, and
        // the worker goes on.
        error = path + ": decoding failed (" + e.what() + ")";
    } catch (...) {
        error = path + ": decoding failed";
    }
    return nullptr;
}

void ClipPreloader::Run() {
    for (;;) {
        std::shared_ptr<Entry> entry;
        {
            std::unique_lock lock(shared_->mutex);
            shared_->wake.wait(lock,
                               [this] { return shared_->stopping || !shared_->queue.empty(); });
            if (shared_->stopping) return;
            entry = std::move(shared_->queue.front());
            shared_->queue.pop_front();
            if (entry->state != State::Queued) continue;  // taken by the main thread, or dropped
            entry->state = State::Decoding;
        }
        std::string error;
        auto clip = DecodeSafely(entry->path, error);
        {
            std::lock_guard lock(shared_->mutex);
            // Dropped while it decoded: nobody wants the clip, which is freed below, outside
            // the lock.
            if (entry->state != State::Decoding) continue;
            entry->clip = std::move(clip);
            entry->error = std::move(error);
            entry->state = State::Done;
        }
        shared_->finished.notify_all();
    }
}

}  // namespace Engine
