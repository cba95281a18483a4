// The synthesised sounds of sound board 5.
#include "assetc/audio/recipes/RecipeBooks.h"

#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {

std::vector<Recipe> SoundBoard5() {
    return {};
}

}  // namespace Assetc::RecipeBooks
