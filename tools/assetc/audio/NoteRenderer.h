#pragma once

#include <filesystem>
#include <string>

#include "assetc/audio/NoteList.h"
#include "assetc/audio/Pcm.h"

namespace Assetc {

// Plays a note list through FluidSynth into stereo samples. Songs and loops come back one bar
// longer than the loop (plus whatever still rings) so the tail can be folded into the start;
// a note comes back with its natural release.
class NoteRenderer {
  public:
    static bool Render(const NoteList& list, const std::filesystem::path& soundFont, Pcm& out,
                       std::string& error);
    static std::size_t LoopFrames(const NoteList& list);
};

}  // namespace Assetc
