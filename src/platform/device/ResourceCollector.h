#pragma once

#include <functional>

namespace Engine {

// The engine's "full collection": there is no garbage collector in C++, so collecting means
// asking every cache that holds shared assets to drop the ones nothing references any more.
class ResourceCollector {
  public:
    // Returns an id for Remove.
    static int Add(std::function<void()> releaseUnreferenced);
    static void Remove(int id);
    static void Collect();
    static long long collections() { return collections_; }

  private:
    static inline long long collections_ = 0;
};

}  // namespace Engine
