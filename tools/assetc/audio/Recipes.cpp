#include "assetc/audio/Recipes.h"

#include <iterator>

#include "assetc/audio/recipes/RecipeBooks.h"

namespace Assetc {
namespace {

struct Book {
    const char* source;
    std::vector<Recipe> (*recipes)();
};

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

const std::vector<Recipe>& Recipes::All() {
    static const std::vector<Recipe> kAll = [] {
        std::vector<Recipe> all;
        for (const Book& book : kBooks) {
            for (Recipe& r : book.recipes()) {
                r.source = book.source;
                all.push_back(std::move(r));
            }
        }
        return all;
    }();
    return kAll;
}

}  // namespace Assetc
