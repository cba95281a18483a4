#pragma once

// Counts heap allocations while an AllocationCounter is alive, to show a path allocates nothing.
// The count comes from the replaced global operator new of support/CountingNew.h, which exactly
// one source file of the test binary includes; the other files of the binary include this.

#include <atomic>

namespace TestSupport {

inline std::atomic<bool> countingNew{false};
inline std::atomic<long> newCalls{0};

class AllocationCounter {
  public:
    AllocationCounter() {
        newCalls = 0;
        countingNew = true;
    }
    ~AllocationCounter() { countingNew = false; }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long count() const { return newCalls; }
};

}  // namespace TestSupport
