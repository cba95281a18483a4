#pragma once

namespace TestSupport {

// Counts global operator new calls while armed, to show a path allocates nothing. The
// replacement operators live in their own file so the compiler never sees them paired inline.
class AllocationCounter {
  public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    int count() const;
};

}  // namespace TestSupport
