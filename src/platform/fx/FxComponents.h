#pragma once

namespace Engine {

class ComponentRegistry;

// ParticleSystem and LineRenderer, under those names. The shared registry gets them at start-up.
void RegisterFxComponents(ComponentRegistry& registry);

}  // namespace Engine
