#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

class LayoutContext;
class SceneObject;

// Maps the component type names that layouts use to factories. A factory adds its component to
// the object and applies the settings (the component's JSON object: unknown keys are ignored, a
// missing key keeps the component's default); it returns false, after logging through the
// context, when a setting has the wrong type.
//
// The engine's own components are registered by Shared(). App components register themselves
// the same way, once, from the app's start-up before the first layout is built:
//
//   ComponentRegistry::Shared().Register("Crab", [](SceneObject& o, const nlohmann::json& s,
//                                                   LayoutContext& ctx) {
//       auto* crab = o.AddComponent<Crab>();
//       return LayoutSettings(s, ctx).Read("speed", crab->speed);
//   });
class ComponentRegistry {
  public:
    using Factory = std::function<bool(SceneObject& object, const nlohmann::json& settings,
                                       LayoutContext& ctx)>;

    // The registry layouts use unless their context names another; holds the engine components.
    static ComponentRegistry& Shared();

    // A second registration of a name replaces the first, so a restarted app may register again.
    void Register(std::string typeName, Factory factory);
    const Factory* Find(std::string_view typeName) const;

  private:
    std::map<std::string, Factory, std::less<>> factories_;
};

// SpriteRenderer, BoxCollider, UIImage, AlphaGroup, RectMask, Button, ScrollArea, EventTrigger,
// Camera, ParticleSystem and LineRenderer, under those names.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace Engine
