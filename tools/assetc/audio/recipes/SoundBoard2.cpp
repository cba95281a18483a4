// The synthesised sounds of sound board 2.
#include "assetc/audio/recipes/RecipeBooks.h"

#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {

std::vector<Recipe> SoundBoard2() {
    return {};
}

}  // namespace Assetc::RecipeBooks
