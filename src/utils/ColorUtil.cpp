/*
 * Defines the two fixed palettes and picks colours with the shared random source. GetRandomColor
 * makes three draws and each palette picker makes one, so adding, removing or reordering draws
 * changes what a seeded run produces from there on.
 */
#include "utils/ColorUtil.h"

#include "platform/device/Random.h"

namespace Game::Utils {

using Engine::Color32;

// Pickers choose by index, so reordering entries changes the colours of a seeded run.
const std::array<Color32, 8> ColorUtil::colorsA{{
    {136, 224, 79, 255},
    {249, 141, 107, 255},
    {136, 196, 237, 255},
    {208, 225, 227, 255},
    {131, 132, 195, 255},
    {23, 134, 122, 255},
    {249, 223, 93, 255},
    {214, 139, 77, 255},
}};

// Entries 1 and 22 differ only in green; both belong to the palette.
const std::array<Color32, 23> ColorUtil::colorsB{{
    {247, 239, 137, 255}, {224, 170, 112, 255}, {248, 182, 45, 255},  {255, 105, 123, 255},
    {200, 232, 114, 255}, {249, 171, 117, 255}, {242, 173, 201, 255}, {72, 237, 12, 255},
    {252, 229, 190, 255}, {160, 177, 232, 255}, {67, 129, 239, 255},  {4, 162, 188, 255},
    {108, 205, 239, 255}, {169, 239, 255, 255}, {149, 244, 221, 255}, {19, 209, 155, 255},
    {74, 229, 140, 255},  {0, 249, 101, 255},   {229, 53, 53, 255},   {218, 132, 239, 255},
    {183, 75, 209, 255},  {170, 104, 49, 255},  {224, 160, 112, 255},
}};

Engine::Color ColorUtil::GetRandomColor() {
    // Drawn in r, g, b order so a seeded run repeats the same bubbles.
    Engine::Random& rng = Engine::Random::Shared();
    float r = rng.Range(0.0f, 1.0f);
    float g = rng.Range(0.0f, 1.0f);
    float b = rng.Range(0.0f, 1.0f);
    return {r, g, b, 1.0f};
}

Engine::Color ColorUtil::GetNoteColor() {
    // The upper bound is exclusive, giving indices 0 to 22. It is a literal, so it must change
    // together with the size of colorsB.
    return Engine::Color(colorsB[Engine::Random::Shared().Range(0, 23)]);
}

Engine::Color ColorUtil::GetBalloonColor() {
    // Indices 0 to 7, by the same rule; a draw of 7 gives {214, 139, 77}.
    return Engine::Color(colorsA[Engine::Random::Shared().Range(0, 8)]);
}

}  // namespace Game::Utils
