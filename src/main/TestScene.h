#pragma once

namespace Plinky {

// A small engine check scene ("--scene sprites"): a sky, grass and three balls drawn in code,
// at different depths, one mirrored and one tinted. Touching a ball lights it up.
void BuildSpriteTestScene();

// A test canvas ("--scene ui"): a title, three ball buttons, a panel faded to half by its alpha
// group, and a scroll area whose row of balls a finger can drag.
void BuildUiTestScene();

// An effects test scene ("--scene fx"): a ball figure waving on a skeleton, a firework burst and
// a drawn line under a night sky.
void BuildFxTestScene();

}  // namespace Plinky
