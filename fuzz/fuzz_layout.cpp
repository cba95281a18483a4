// Feeds arbitrary bytes to the layout builder, as an archive's layout entry would, with every
// component type the app registers. Whatever it makes of them, it must not crash, and a build it
// accepts must leave a template that copies and whose copy runs for a few frames.
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "components/BehaviourComponents.h"
#include "platform/anim/AnimComponents.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Layout.h"
#include "platform/assets/LayoutAsset.h"
#include "platform/assets/LayoutContext.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::LogCounter::Get();  // quiet
    // As the app's start scene registers them.
    static bool registered = [] {
        Engine::RegisterAnimComponents(Engine::ComponentRegistry::Shared());
        BasicScript::Component::RegisterBehaviourComponents(Engine::ComponentRegistry::Shared());
        return true;
    }();
    (void)registered;
    Engine::Scene scene;
    Engine::FrameLoop loop(scene);
    Engine::LayoutContext ctx("fuzz", [](std::string_view) { return nullptr; });
    std::unique_ptr<Engine::LayoutAsset> asset =
        Engine::Layout::Build(FuzzSupport::AsText(data, size), ctx);
    if (!asset) return 0;
    Engine::SceneObject* tpl = asset->templateObject();
    FUZZ_REQUIRE(tpl != nullptr);
    Engine::SceneObject* copy = Engine::SceneObject::Instantiate(*tpl);
    FUZZ_REQUIRE(copy != nullptr);
    for (int frame = 0; frame < 4; ++frame)
        loop.Step(1.0 / 60.0);  // the copy's components start and tick
    return 0;
}
