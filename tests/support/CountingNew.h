#pragma once

// Replaces the global operator new to count heap allocations while a counter is alive, to show
// a path allocates nothing. Include from exactly one source file of a test binary; its other
// files include support/AllocationCounter.h. The deletes stay out of line so the compiler does
// not pair an inlined free with operator new and warn; the nothrow form is replaced too, or a
// sanitizer runtime would serve it from its own heap and object to our free.

#include <cstdlib>
#include <new>

#include "support/AllocationCounter.h"

void* operator new(std::size_t size) {
    if (TestSupport::countingNew) ++TestSupport::newCalls;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (TestSupport::countingNew) ++TestSupport::newCalls;
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
