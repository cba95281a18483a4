#pragma once

#include <initializer_list>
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

// Stands in Board's list for a button whose sound is a note list, not a recipe.
inline constexpr Pcm (*kNoteList)() = nullptr;
// A board's recipes from its buttons' renders in button order, each named
// "sound_<board>_<button>", so no recipe can be named for a button that is not there.
std::vector<Recipe> Board(int board, std::initializer_list<Pcm (*)()> buttons);

}  // namespace Assetc::RecipeBooks
