// Feeds arbitrary JSON to the layout builder as the settings of a particle system, the way an
// effect's layout carries them. An effect that builds must hold settings it can run with, and a
// copy of it is played for a second and drawn, never holding more particles than its capacity.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/assets/Layout.h"
#include "platform/assets/LayoutAsset.h"
#include "platform/assets/LayoutContext.h"
#include "platform/device/Screen.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/loop/FrameLoop.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {

using Engine::ParticleSystem;

void CheckSettings(const ParticleSystem& ps) {
    FUZZ_REQUIRE(ps.maxParticles() >= 0);
    FUZZ_REQUIRE(!(ps.rateOverTime < 0.0f));
    for (const auto& burst : ps.bursts)
        FUZZ_REQUIRE(burst.count >= 0);
}

Engine::Camera* MakeCamera() {
    Engine::SceneObject* go = Engine::SceneObject::Create("Main Camera");
    go->transform()->SetLocalPosition({0, 0, -6});
    auto* camera = go->AddComponent<Engine::Camera>();
    camera->orthographicSize = 5.12f;
    camera->farClipPlane = 15.0f;
    camera->isMain = true;
    return camera;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::LogCounter::Get();  // quiet
    nlohmann::json settings =
        nlohmann::json::parse(FuzzSupport::AsText(data, size), nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) return 0;
    settings["type"] = "ParticleSystem";
    // Moved, turned and stretched, so world-space emission has a transform to go through.
    nlohmann::json layout = {
        {"name", "Effect"},
        {"transform", {{"position", {1, -2, 0}}, {"rotation", {0, 0, 30}}, {"scale", {2, 1, 1}}}},
        {"components", nlohmann::json::array({settings})}};

    Engine::Scene scene;
    Engine::FrameLoop loop(scene);
    Engine::Screen::SetCurrentResolution(320, 180);
    Engine::LayoutContext ctx("prefabs/fx/fuzz", [](std::string_view) { return nullptr; });
    std::unique_ptr<Engine::LayoutAsset> asset = Engine::Layout::Build(layout.dump(), ctx);
    if (!asset) return 0;
    auto* tpl = asset->templateObject()->GetComponent<ParticleSystem>();
    FUZZ_REQUIRE(tpl != nullptr);
    CheckSettings(*tpl);

    Engine::Camera* camera = MakeCamera();
    Engine::SceneObject* copy = Engine::SceneObject::Instantiate(*asset->templateObject());
    copy->SetActive(true);
    auto* ps = copy->GetComponent<ParticleSystem>();
    FUZZ_REQUIRE(ps != nullptr && ps->maxParticles() == tpl->maxParticles());
    if (!ps->isPlaying()) ps->Play();

    Engine::ScenePass pass;
    Engine::DrawList list;
    for (int frame = 0; frame < 60; ++frame) {
        loop.Step(1.0 / 60.0);
        FUZZ_REQUIRE(ps->particleCount() >= 0 && ps->particleCount() <= ps->maxParticles());
        if (frame % 15 != 14) continue;
        list.Clear();
        pass.Build(*camera, 320, 180, list);
        FUZZ_REQUIRE(list.vertices().size() <= 4 * static_cast<std::size_t>(ps->particleCount()));
    }
    ps->Stop();
    FUZZ_REQUIRE(!ps->isPlaying());
    loop.Step(0.25);
    return 0;
}
