// The synthesised sounds of sound board 4.
#include "assetc/audio/recipes/RecipeBooks.h"

#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {

std::vector<Recipe> SoundBoard4() {
    return {};
}

}  // namespace Assetc::RecipeBooks
