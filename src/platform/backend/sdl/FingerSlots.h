#pragma once

#include <array>
#include <cstdint>

namespace Engine {

// Touch screens name fingers with large arbitrary ids; the app expects small ones that a new
// finger reuses once free (0, 1, 2 ...), as its per-finger records are indexed by them.
class FingerSlots {
  public:
    static constexpr int kSlots = 32;

    // The slot of a finger that is down, taking the lowest free one for a new finger; -1 when
    // every slot is taken.
    int Acquire(std::int64_t key);
    int Find(std::int64_t key) const;
    void Release(std::int64_t key);

  private:
    std::array<std::int64_t, kSlots> keys_{};
    std::array<bool, kSlots> used_{};
};

}  // namespace Engine
