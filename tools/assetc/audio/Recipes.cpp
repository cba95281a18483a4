/*
 * Gathers the recipes of every book in kBooks into one list, built on the first call to All and
 * shared afterwards. Board is the helper that names a sound board's recipes by board and button
 * number.
 */
#include "assetc/audio/Recipes.h"

#include <iterator>
#include <string>

#include "assetc/audio/recipes/RecipeBooks.h"

namespace Assetc {
namespace {

struct Book {
    const char* source;
    std::vector<Recipe> (*recipes)();
};

// Table order is the order of the recipes in All.
constexpr Book kBooks[] = {
    {"tools/assetc/audio/recipes/Ui.cpp", RecipeBooks::Ui},
    {"tools/assetc/audio/recipes/Balloon.cpp", RecipeBooks::Balloon},
    {"tools/assetc/audio/recipes/Bubble.cpp", RecipeBooks::Bubble},
    {"tools/assetc/audio/recipes/Egg.cpp", RecipeBooks::Egg},
    {"tools/assetc/audio/recipes/Fireworks.cpp", RecipeBooks::Fireworks},
    {"tools/assetc/audio/recipes/SoundBoard1.cpp", RecipeBooks::SoundBoard1},
    {"tools/assetc/audio/recipes/SoundBoard2.cpp", RecipeBooks::SoundBoard2},
    {"tools/assetc/audio/recipes/SoundBoard3.cpp", RecipeBooks::SoundBoard3},
    {"tools/assetc/audio/recipes/SoundBoard4.cpp", RecipeBooks::SoundBoard4},
    {"tools/assetc/audio/recipes/SoundBoard5.cpp", RecipeBooks::SoundBoard5},
    {"tools/assetc/audio/recipes/SoundBoard6.cpp", RecipeBooks::SoundBoard6},
};

}  // namespace

std::vector<Recipe> RecipeBooks::Board(int board, std::initializer_list<Pcm (*)()> buttons) {
    std::vector<Recipe> recipes;
    int button = 0;
    for (Pcm (*render)() : buttons) {
        ++button;
        // Skipped after counting, so the other buttons keep their numbers: if button 2 of board 3
        // is kNoteList, the result has sound_3_1 and sound_3_3.
        if (render == kNoteList) continue;
        recipes.push_back(
            {"sound_" + std::to_string(board) + "_" + std::to_string(button), render});
    }
    return recipes;
}

const std::vector<Recipe>& Recipes::All() {
    static const std::vector<Recipe> kAll = [] {
        std::vector<Recipe> all;
        for (const Book& book : kBooks) {
            for (Recipe& r : book.recipes()) {
                // Stamped here from the table, replacing any source the book had set.
                r.source = book.source;
                all.push_back(std::move(r));
            }
        }
        return all;
    }();
    return kAll;
}

}  // namespace Assetc
