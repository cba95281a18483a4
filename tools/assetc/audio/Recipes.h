#pragma once

#include <string>
#include <vector>

#include "assetc/audio/ClipKind.h"
#include "assetc/audio/Pcm.h"

namespace Assetc {

// One effect made by synthesis. Looping effects render past `loopSeconds`; the build cuts the
// seam with `seam`.
struct Recipe {
    std::string name;
    Pcm (*render)();
    LoopSeam seam = LoopSeam::None;
    double loopSeconds = 0;
    double fadeSeconds = 0;  // crossfade length for LoopSeam::Crossfade
    // The file that holds the recipe, for build errors; Recipes::All fills it in.
    const char* source = "";
};

// The app's effects, each a small synthesis recipe (recipes/, one file per screen or board):
// mono, soft attacks, no harsh highs.
class Recipes {
  public:
    static const std::vector<Recipe>& All();
};

}  // namespace Assetc
