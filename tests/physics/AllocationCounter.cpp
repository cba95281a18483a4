/*
 * Keeps one program-wide flag and total behind global new, so a counter's lifetime is the measured
 * stretch; two must not overlap, as starting one zeroes the total.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> armed{false};
std::atomic<int> allocations{0};

}  // namespace

void* operator new(std::size_t n) {
    if (armed) ++allocations;
    // malloc(0) may return null, which would look like failure.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace TestSupport {

AllocationCounter::AllocationCounter() {
    allocations = 0;
    armed = true;
}

AllocationCounter::~AllocationCounter() {
    armed = false;
}

int AllocationCounter::count() const {
    return allocations;
}

}  // namespace TestSupport
