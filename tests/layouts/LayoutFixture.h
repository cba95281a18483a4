#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Layout.h"
#include "platform/assets/LayoutContext.h"
#include "platform/assets/LayoutSettings.h"
#include "platform/scene/SceneObject.h"
#include "support/TestEngine.h"

namespace LayoutTest {

inline constexpr const char* kSource = "prefabs/ui/mainview";

// An app-side component as a layout would name it: counts what the engine tells it.
struct TickCounter : Engine::ComponentT<TickCounter> {
    TickCounter() = default;
    // A copy starts counting afresh; only the setting comes along.
    TickCounter(const TickCounter& other) : ComponentT(other), step(other.step) {}

    int step = 1;
    int creates = 0;
    int firstEnables = 0;
    int ticks = 0;

  protected:
    void OnCreate() override { ++creates; }
    void OnFirstEnable() override { ++firstEnables; }
    void Tick() override { ticks += step; }
};

// Registered the way the app registers its own components at start-up.
inline void RegisterTickCounter() {
    Engine::ComponentRegistry::Shared().Register(
        "TickCounter",
        [](Engine::SceneObject& o, const nlohmann::json& settings, Engine::LayoutContext& ctx) {
            auto* counter = o.AddComponent<TickCounter>();
            return Engine::LayoutSettings(settings, ctx).Read("step", counter->step);
        });
}

// A resolver over a fixed set of sprites that remembers how often each ref was asked for.
struct FakeSprites {
    std::map<std::string, std::shared_ptr<const Engine::Sprite>, std::less<>> known;
    std::map<std::string, int, std::less<>> asked;

    std::shared_ptr<const Engine::Sprite> Add(const std::string& ref) {
        auto sprite = std::make_shared<Engine::Sprite>();
        sprite->name = ref.substr(ref.find(':') + 1);
        known[ref] = sprite;
        return sprite;
    }
    Engine::LayoutContext::SpriteResolver Resolver() {
        return [this](std::string_view ref) -> std::shared_ptr<const Engine::Sprite> {
            ++asked[std::string(ref)];
            auto it = known.find(ref);
            return it == known.end() ? nullptr : it->second;
        };
    }
};

// A headless engine and a log capture around each build.
struct Fixture {
    TestSupport::TestEngine e;
    TestSupport::LogCapture log;
    FakeSprites sprites;

    Fixture() { RegisterTickCounter(); }

    std::unique_ptr<Engine::LayoutAsset> Build(std::string_view json) {
        Engine::LayoutContext ctx(kSource, sprites.Resolver());
        auto asset = Engine::Layout::Build(json, ctx);
        problems = ctx.problemCount();
        return asset;
    }
    int problems = 0;

    std::size_t LinesContaining(std::string_view text) const {
        std::size_t n = 0;
        for (const auto& line : log.lines)
            n += line.message.find(text) != std::string::npos;
        return n;
    }
};

}  // namespace LayoutTest
