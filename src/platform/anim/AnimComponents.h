#pragma once

namespace Engine {

class ComponentRegistry;

// Registers "AnimationPlayer" for layouts, with the settings
//   {"type": "AnimationPlayer", "playOnEnable": "Anim", "clips": [ ...clips as in AnimationClip...
//   ]}
// Sprite keys resolve through the layout's sprites. And "SkeletonAnimation":
//   {"type": "SkeletonAnimation", "skeleton": "assets/sprite/ins_player1:player1",
//    "animation": "standby1", "loop": true}
// the skeleton found through the layout's skeletons, its slot sprites through its sprites;
// "animation" (optional) plays from the start, looping unless "loop" is false. Call once at
// start-up, like app components.
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace Engine
