#pragma once

namespace Assetc {

// A phase that follows a changing frequency, read as a sine or a band-limited saw.
class Oscillator {
  public:
    float Sine(double hz);
    // PolyBLEP-smoothed so a bright voice does not alias into whistles.
    float Saw(double hz);

  private:
    double Advance(double hz);

    double phase_ = 0;  // cycles, in [0, 1)
};

}  // namespace Assetc
