#pragma once

#include <cstdint>
#include <span>

#include "assetc/audio/Noise.h"
#include "assetc/audio/Pcm.h"

// Struck things for the recipes: a bell or a bar rings a sum of sine partials; a knock on wood
// or shell rings a few resonances from a burst of noise; a tick is one resonance gone in a few
// milliseconds.
namespace Assetc::Synth {

// One partial of a struck bell or bar: its frequency as a multiple of the note, its level and
// its decay time (s).
struct Partial {
    double ratio, level, decay;
};

// A bell or bar struck at `hz`: its partials, each dying away at its own rate after a mallet
// `attack` seconds soft. A ring cut short at `seconds` fades out over its last `fade` seconds.
Pcm Struck(double hz, std::span<const Partial> partials, double attack, double seconds,
           double fade = 0);

// One resonance of a tapped object: frequency, ring time (s) and level.
struct Mode {
    double hz, decay, level;
};

// A tap: `hit` seconds of soft noise ringing the object's resonances. A resonance's ring time
// sets its sharpness (q = pi f tau).
Pcm Tap(std::uint32_t seed, std::span<const Mode> modes, double hit, double seconds);

// A tick: `noise` through one resonance at `hz`, dying with time constant `decay` (a few ms):
// a drop on a leaf, a crack running through a shell.
Pcm Tick(Noise& noise, double hz, double q, double decay);

}  // namespace Assetc::Synth
