#pragma once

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

    void Add(IQueuedLoader* loader) { entries_.push_back(loader); }
    // Empties the entry that holds loader (it went away before its turn).
    void Forget(const IQueuedLoader* loader);
    // One frame's work, given the loads already in progress.
    void StartWaiting(int loadsInProgress, BasicScript::PlatformType platform);

    const std::vector<IQueuedLoader*>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

  private:
    std::vector<IQueuedLoader*> entries_;  // null where an entry was emptied
};

}  // namespace Game::Core::Loader
