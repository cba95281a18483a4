// The synthesised sounds of sound board 3.
#include "assetc/audio/recipes/RecipeBooks.h"

#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {

std::vector<Recipe> SoundBoard3() {
    return {};
}

}  // namespace Assetc::RecipeBooks
