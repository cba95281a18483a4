#pragma once

#include <cstdint>

namespace Engine {

// PCG32 (XSH RR). Written out by hand so a seed gives the same sequence with every compiler and
// standard library; headless runs and tests depend on that.
class Random {
  public:
    explicit Random(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint32_t NextUInt();
    // Upper bound excluded; returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Both ends included. Swapped ends give a value between them.
    float Range(float min, float max);
    // In [0, 1], both ends included.
    float Value();

    // The engine's one generator for app code; main thread only.
    static Random& Shared();
    static void SeedShared(std::uint64_t seed);

  private:
    double UnitDouble();

    std::uint64_t state_ = 0;
};

}  // namespace Engine
