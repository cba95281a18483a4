#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Engine {

// The one thread that opens archives, so the main thread never waits on the disk. Jobs run in
// the order they were posted.
class ArchiveWorker {
  public:
    static ArchiveWorker& Instance();

    ~ArchiveWorker();
    ArchiveWorker(const ArchiveWorker&) = delete;
    ArchiveWorker& operator=(const ArchiveWorker&) = delete;

    void Post(std::function<void()> job);

  private:
    ArchiveWorker();
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;  // last, so it starts after the fields it uses exist
};

}  // namespace Engine
