#pragma once

namespace Assetc {

// A state-variable filter (trapezoidal form): stays stable while its cutoff sweeps every
// sample, which formants and whooshes need.
class Svf {
  public:
    void Set(double hz, double q);
    // Feeds one sample; Low() and Band() then hold this sample's outputs.
    void Process(double x);
    float Low() const { return static_cast<float>(low_); }
    float Band() const { return static_cast<float>(band_); }

  private:
    double a1_ = 0, a2_ = 0, a3_ = 0;
    double s1_ = 0, s2_ = 0;
    double low_ = 0, band_ = 0;
};

}  // namespace Assetc
