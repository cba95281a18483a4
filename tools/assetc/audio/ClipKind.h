#pragma once

namespace Assetc {

// What a clip is decides its channel count, its loudness target and whether it loops.
enum class ClipKind { Note, Song, Loop, Effect };

// How a looping clip's seam is closed: event-like sounds fold their tail into the start, steady
// sounds crossfade so a sweep that jumps back does not click.
enum class LoopSeam { None, Fold, Crossfade };

}  // namespace Assetc
