#pragma once

#include <cstdint>

namespace Assetc {

// Seeded xorshift noise: recipes that scatter or hiss sound the same on every build.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}

    float Next();  // uniform in [-1, 1]
    double Uniform(double lo, double hi);

  private:
    std::uint32_t Bits();

    std::uint32_t state_;
};

}  // namespace Assetc
