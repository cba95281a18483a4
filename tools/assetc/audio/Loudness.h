#pragma once

#include "assetc/audio/ClipKind.h"
#include "assetc/audio/Pcm.h"

namespace Assetc {

// EBU R128 levels of a clip and the gain that brings it to the app's common loudness.
class Loudness {
  public:
    static constexpr double kSongTarget = -18.0;    // LUFS, songs and loops
    static constexpr double kEffectTarget = -16.0;  // LUFS, effects and notes
    static constexpr double kShortPeak = -3.0;      // dBTP for clips too short to gate
    static constexpr double kShortSeconds = 0.4;    // one gating block
    static constexpr double kCeiling = -1.0;        // dBTP no clip may pass
    static constexpr double kHeadroom = 0.5;        // dB kept below the ceiling for the encoder

    struct Level {
        double loudness = 0;  // LUFS integrated; -inf for a clip too short to measure
        double truePeak = 0;  // dBTP, the loudest channel
    };

    // Mono counts as played on both speakers, which is how the mixer plays it.
    static Level Measure(const Pcm& pcm);
    static double Target(ClipKind kind);
    static bool IsShort(const Pcm& pcm) { return pcm.Seconds() < kShortSeconds; }
    // A short clip with silence after it up to one gating block, so it can be measured at all.
    static Pcm PadToBlock(const Pcm& pcm);
    // The gain (dB) that meets the target, reduced where the true peak would pass the ceiling.
    // Short clips go to kShortPeak instead, or lower if one block of them would be louder than
    // the target.
    static double GainDb(const Pcm& pcm, ClipKind kind) { return GainDb(pcm, Target(kind)); }
    // The same towards `targetLufs` instead of a kind's own target.
    static double GainDb(const Pcm& pcm, double targetLufs);
    static void Apply(Pcm& pcm, double gainDb);
};

}  // namespace Assetc
