#pragma once

#include <memory>
#include <vector>

#include "core/ClientConfig.h"

namespace Game::Core::Loader {

// Something that waits in the queue for a load slot. BeginLoad starts its work at once and
// counts itself among the loads in progress before it returns.
class IQueuedLoader {
  public:
    virtual ~IQueuedLoader() = default;
    virtual void BeginLoad() = 0;
};

// Loaders waiting for one of the few archive-load slots. They start in the order they were
// queued, as many per frame as there are free slots.
class LoaderQueue {
  public:
    static int SlotCount(BasicScript::PlatformType platform);

    void Add(std::shared_ptr<IQueuedLoader> loader) { entries_.push_back(std::move(loader)); }
    // Empties the entry that holds loader (it went away before its turn).
    void Forget(const IQueuedLoader* loader);
    // One frame's work, given the loads already in progress.
    void StartWaiting(int loadsInProgress, BasicScript::PlatformType platform);

    const std::vector<std::shared_ptr<IQueuedLoader>>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

  private:
    // The queue keeps a waiting loader alive; null where an entry was emptied.
    std::vector<std::shared_ptr<IQueuedLoader>> entries_;
};

}  // namespace Game::Core::Loader
