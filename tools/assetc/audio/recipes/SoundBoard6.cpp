// The synthesised sounds of sound board 6.
#include "assetc/audio/recipes/RecipeBooks.h"

#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {

std::vector<Recipe> SoundBoard6() {
    return {};
}

}  // namespace Assetc::RecipeBooks
