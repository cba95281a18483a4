// Feeds arbitrary bytes to the layout builder, as an archive's layout entry would. Whatever it
// makes of them, it must not crash, and a build it accepts must leave a template that copies.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/assets/Layout.h"
#include "platform/assets/LayoutAsset.h"
#include "platform/assets/LayoutContext.h"
#include "platform/device/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (Engine::Log::SetEchoToStderr(false), true);
    (void)quiet;
    Engine::Scene scene;
    Engine::FrameLoop loop(scene);
    std::string_view json(reinterpret_cast<const char*>(data), size);
    Engine::LayoutContext ctx("fuzz", [](std::string_view) { return nullptr; });
    std::unique_ptr<Engine::LayoutAsset> asset = Engine::Layout::Build(json, ctx);
    if (!asset) return 0;
    Engine::SceneObject* tpl = asset->templateObject();
    if (!tpl) std::abort();
    Engine::SceneObject* copy = Engine::SceneObject::Instantiate(*tpl);
    if (!copy) std::abort();
    loop.Step(1.0 / 60.0);  // the copy's components start and tick once
    return 0;
}
