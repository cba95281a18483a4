#pragma once

#include <vector>

#include "assetc/audio/Recipes.h"

// The effect recipes, one book per screen or sound board, each in recipes/<Book>.cpp.
namespace Assetc::RecipeBooks {

std::vector<Recipe> Ui();
std::vector<Recipe> Balloon();
std::vector<Recipe> Bubble();
std::vector<Recipe> Egg();
std::vector<Recipe> Fireworks();
// The sound boards' synthesised sounds, "sound_<board>_<button>"; the rest of a board's ten are
// note lists in content/audio/.
std::vector<Recipe> SoundBoard1();
std::vector<Recipe> SoundBoard2();
std::vector<Recipe> SoundBoard3();
std::vector<Recipe> SoundBoard4();
std::vector<Recipe> SoundBoard5();
std::vector<Recipe> SoundBoard6();

}  // namespace Assetc::RecipeBooks
