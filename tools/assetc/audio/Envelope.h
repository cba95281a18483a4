#pragma once

namespace Assetc {

// Amplitude shapes for the recipes, in seconds. Attacks are raised cosines: a soft start never
// clicks.
class Envelope {
  public:
    // 0 before t = 0, a smooth rise over `attack`, then an exponential fall with time constant
    // `decay`.
    static double AttackDecay(double t, double attack, double decay);
    // A smooth bump that is 0 outside [0, length] and 1 in the middle, with `edge` long slopes.
    static double Bump(double t, double length, double edge);
    // The same with a rise over `attack` and a fall over `release`: a call that speaks at once
    // and dies away slowly.
    static double Bump(double t, double length, double attack, double release);
    // 0 to 1 smoothly as t goes from 0 to `length`.
    static double Rise(double t, double length);
};

}  // namespace Assetc
