/*
 * Starts queued loaders in order as slots allow. Forget only nulls an entry, and StartWaiting
 * erases nulls after its loop, so indexes stay valid while loaders start.
 */
#include "core/LoaderQueue.h"

#include <algorithm>

namespace Game::Core::Loader {

int LoaderQueue::SlotCount(BasicScript::PlatformType platform) {
    return platform == BasicScript::PlatformType::IOS ? 3 : 8;
}

void LoaderQueue::Forget(const IQueuedLoader* loader) {
    for (auto& e : entries_)
        if (e.get() == loader) e.reset();
}

void LoaderQueue::StartWaiting(int loadsInProgress, BasicScript::PlatformType platform) {
    if (entries_.empty()) return;
    // On Android with 6 loads running, 8 - 6 lets two entries take their turn.
    int limit = SlotCount(platform) - loadsInProgress;
    if (limit <= 0) return;
    // An empty entry takes its turn like a loader but starts nothing.
    for (std::size_t i = 0; i < static_cast<std::size_t>(limit) && i < entries_.size(); ++i) {
        // The local pointer keeps the loader alive through BeginLoad, even if entries_
        // reallocates.
        std::shared_ptr<IQueuedLoader> loader = std::move(entries_[i]);
        entries_[i] = nullptr;
        if (loader) loader->BeginLoad();
    }
    std::erase(entries_, nullptr);
}

}  // namespace Game::Core::Loader
