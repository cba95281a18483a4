#pragma once

// Replaces the global operator new to measure the most heap a piece of code held at once, to
// show an entry is refused before it is inflated. Include from exactly one source file of a test
// binary. Only blocks allocated and freed while a meter is alive are counted; a block from before
// that is freed meanwhile only lowers the count, so the peak never understates the growth.

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace TestSupport {

inline std::atomic<bool> meteringHeap{false};
inline std::atomic<long long> heapLive{0};
inline std::atomic<long long> heapPeak{0};

inline void CountAllocation(void* p) {
    if (!p || !meteringHeap) return;
    long long now = heapLive += static_cast<long long>(malloc_usable_size(p));
    for (long long peak = heapPeak; now > peak && !heapPeak.compare_exchange_weak(peak, now);) {
    }
}

inline void CountFree(void* p) {
    if (p && meteringHeap) heapLive -= static_cast<long long>(malloc_usable_size(p));
}

class HeapMeter {
  public:
    HeapMeter() {
        heapLive = 0;
        heapPeak = 0;
        meteringHeap = true;
    }
    ~HeapMeter() { meteringHeap = false; }
    HeapMeter(const HeapMeter&) = delete;
    HeapMeter& operator=(const HeapMeter&) = delete;

    long long peakBytes() const { return heapPeak; }
};

}  // namespace TestSupport

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    TestSupport::CountAllocation(p);
    return p;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size ? size : 1);
    TestSupport::CountAllocation(p);
    return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    TestSupport::CountFree(p);
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    TestSupport::CountFree(p);
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    TestSupport::CountFree(p);
    std::free(p);
}
