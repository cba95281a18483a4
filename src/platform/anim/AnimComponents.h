#pragma once

namespace Engine {

class ComponentRegistry;

// Registers "AnimationPlayer" for layouts, with the settings
//   {"type": "AnimationPlayer", "playOnEnable": "Anim", "clips": [ ...clips as in AnimationClip...
//   ]}
// Sprite keys resolve through the layout's sprites. Call once at start-up, like app components.
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace Engine
