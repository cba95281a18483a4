#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Engine {

// The one thread that opens archives. An open is the whole of an archive's costly work: reading
// its zip, decoding its atlas pages to pixels and parsing its JSON (see Archive), so that a frame
// task polling the load never waits on the disk or a decoder (fixed frames aside, see
// ArchiveLoad). What stays on the main thread is what must: making textures of the decoded
// pixels, building layouts into the scene, logging.
//
// Post may be called from any thread; jobs run on the worker, one at a time, in the order they
// were posted. A job must not touch the scene or a render device, and does not log: its line
// would reach the event trace at whatever frame the main thread happened to be in. At exit the
// jobs not yet started are dropped and the one running is finished before the thread is joined.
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
