#pragma once

#include <cstddef>

#include "assetc/audio/Pcm.h"

namespace Assetc {

// Cuts a render that ran past its loop point down to exactly one loop that repeats without a
// click or a gap.
class LoopCutter {
  public:
    // Adds everything past the loop point back onto the start (wrapping again if it is longer
    // than a loop): what rang over the bar line on the last pass rings into the first bars.
    static void Fold(Pcm& pcm, std::size_t loopFrames);
    // Blends the run-on past the loop point into the start with an equal-power fade, for steady
    // sounds whose end does not lead back to their start. Needs loopFrames + fadeFrames frames.
    static void Crossfade(Pcm& pcm, std::size_t loopFrames, std::size_t fadeFrames);
};

}  // namespace Assetc
