// The synthesised sounds of sound board 1.
#include "assetc/audio/recipes/RecipeBooks.h"

#include "assetc/audio/Synth.h"

namespace Assetc::RecipeBooks {

std::vector<Recipe> SoundBoard1() {
    return {};
}

}  // namespace Assetc::RecipeBooks
