/*
 * Keeps release callbacks under increasing ids and runs them in the order they were added on each
 * collection.
 */
#include "platform/device/ResourceCollector.h"

#include <utility>
#include <vector>

namespace Engine {
namespace {
std::vector<std::pair<int, std::function<void()>>>& Releasers() {
    static std::vector<std::pair<int, std::function<void()>>> list;
    return list;
}
int g_nextId = 1;
}  // namespace

int ResourceCollector::Add(std::function<void()> releaseUnreferenced) {
    Releasers().emplace_back(g_nextId, std::move(releaseUnreferenced));
    return g_nextId++;
}

void ResourceCollector::Remove(int id) {
    std::erase_if(Releasers(), [id](const auto& r) { return r.first == id; });
}

void ResourceCollector::Collect() {
    ++collections_;
    // A callback must not call Add or Remove, which could invalidate the iterators of this loop.
    for (auto& [id, release] : Releasers())
        release();
}

}  // namespace Engine
