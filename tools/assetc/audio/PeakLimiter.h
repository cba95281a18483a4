#pragma once

#include "assetc/audio/Pcm.h"

namespace Assetc {

// Turns down the few milliseconds of a clip whose samples pass `ceiling` (linear) and lets the
// gain come back over `releaseSeconds`. The gain falls over `lookaheadSeconds` before each peak,
// so no sample passes the ceiling and no step in the gain clicks. All channels share one gain.
class PeakLimiter {
  public:
    static void Limit(Pcm& pcm, float ceiling, double lookaheadSeconds = 0.0015,
                      double releaseSeconds = 0.08);
};

}  // namespace Assetc
