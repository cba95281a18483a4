#pragma once

namespace Plinky {

// A small engine check scene ("--scene sprites"): a sky, grass and three balls drawn in code,
// at different depths, one mirrored and one tinted. Touching a ball lights it up.
void BuildSpriteTestScene();

}  // namespace Plinky
