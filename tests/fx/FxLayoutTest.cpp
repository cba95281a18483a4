/*
 * Builds effects from JSON layouts and checks what reaches the particle and line components.
 * Fixture::Build runs one layout through its own context and keeps the problem count, while the
 * captured log shows what was reported. Two kinds of bad input are told apart: numbers out of
 * range and missing sprites are logged and the effect is still built, whereas values of the wrong
 * type make the build return nothing.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/assets/Layout.h"
#include "platform/assets/LayoutContext.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/SceneObject.h"
#include "support/TestEngine.h"

using namespace Engine;

namespace {

// Names the source of the layouts built here; no file is read for it, as the JSON is passed in
// directly.
constexpr const char* kSource = "prefabs/ui/fx";

// The log capture lives as long as the fixture, so it holds the messages of every build and frame
// made with it.
struct Fixture {
    TestSupport::TestEngine e;
    TestSupport::LogCapture log;
    int problems = 0;

    std::unique_ptr<LayoutAsset> Build(const char* json) {
        // The lookup returns null for whatever it is asked, so any sprite a layout names counts as
        // missing.
        LayoutContext ctx(kSource, [](std::string_view) { return nullptr; });
        auto asset = Layout::Build(json, ctx);
        // The context ends with this call, so its count is copied out for the test to read.
        problems = ctx.problemCount();
        return asset;
    }
};

}  // namespace

TEST(FxLayout, SettingsByNameReachTheComponents) {
    Fixture f;
    auto asset = f.Build(R"({"name": "Stars", "components": [
      {"type": "ParticleSystem", "duration": 2, "looping": false, "maxParticles": 64,
       "rateOverTime": 5, "bursts": [{"time": 0, "count": 8}, {"time": 1.5, "count": 2}],
       "startLifetime": [1, 2], "startSpeed": 3, "startSize": [0.2, 0.4], "startRotation": 90,
       "startColor": [1, 0.5, 0, 1], "gravity": [0, -9.8], "shape": "circle", "radius": 0.5,
       "colorStart": [1, 1, 1, 1], "colorEnd": [1, 1, 1, 0], "sizeStart": 1, "sizeEnd": 0,
       "simulationSpace": "world", "blend": "additive", "seed": 11},
      {"type": "LineRenderer", "points": [[0, 0, 0], [1, 2, 0]], "startWidth": 0.3,
       "endWidth": 0.1, "startColor": [1, 0, 0, 1], "endColor": [0, 0, 1, 1],
       "blend": "additive"}]})");
    ASSERT_TRUE(asset);
    // Correct values alone would not show that some other setting was rejected; a count of 0 does.
    EXPECT_EQ(f.problems, 0);
    auto* ps = asset->templateObject()->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->duration, 2.0f);
    EXPECT_FALSE(ps->looping);
    EXPECT_EQ(ps->maxParticles(), 64);
    ASSERT_EQ(ps->bursts.size(), 2u);
    EXPECT_EQ(ps->bursts[1].time, 1.5f);
    EXPECT_EQ(ps->bursts[1].count, 2);
    EXPECT_EQ(ps->startLifetime.min, 1.0f);
    EXPECT_EQ(ps->startLifetime.max, 2.0f);
    // A single number stands for a constant range, so 3 fills both ends, while a pair such as [1,
    // 2] sets min and max separately.
    EXPECT_EQ(ps->startSpeed.min, ps->startSpeed.max);
    EXPECT_EQ(ps->startColor(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(ps->gravity.y, -9.8f);
    EXPECT_EQ(ps->shape, ParticleShape::Circle);
    EXPECT_EQ(ps->simulationSpace, SimulationSpace::World);
    EXPECT_EQ(ps->blend, BlendMode::Additive);
    EXPECT_EQ(ps->seed, 11u);
    EXPECT_EQ(ps->sizeEnd, 0.0f);
    auto* line = asset->templateObject()->GetComponent<LineRenderer>();
    ASSERT_TRUE(line);
    ASSERT_EQ(line->points.size(), 2u);
    EXPECT_EQ(line->points[1].y, 2.0f);
    EXPECT_EQ(line->startWidth, 0.3f);
    EXPECT_EQ(line->endColor, Color(0, 0, 1, 1));
}

TEST(FxLayout, BadCountsAndMissingSpriteAreLoggedAndTheEffectStillPlays) {
    Fixture f;
    auto asset = f.Build(R"({"name": "Pop", "components": [
      {"type": "ParticleSystem", "maxParticles": -5, "rateOverTime": -1,
       "bursts": [{"time": 0, "count": -3}, {"time": 0, "count": 6}],
       "sprite": "assets/sprite/fx:gone", "startSpeed": 0}]})");
    ASSERT_TRUE(asset);
    // Each message has to name its setting, with the index for an entry of a list, so that the
    // author of a layout can find it.
    EXPECT_TRUE(f.log.Contains("maxParticles"));
    EXPECT_TRUE(f.log.Contains("bursts[0].count"));
    EXPECT_TRUE(f.log.Contains("rateOverTime"));
    EXPECT_TRUE(f.log.Contains("gone"));
    // The template itself is not played; the copy starts when it is enabled, and one frame is
    // enough for a burst at time 0.
    SceneObject* copy = SceneObject::Instantiate(*asset->templateObject());
    f.e.Step();
    auto* ps = copy->GetComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->maxParticles(), 0);  // a negative capacity holds nothing, without harm
    // The second burst asks for a valid 6, but with a capacity of 0 there is no room for any of
    // them.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(ps->rateOverTime, 0.0f);
    EXPECT_EQ(ps->bursts[0].count, 0);
    EXPECT_EQ(ps->sprite, nullptr);  // drawn with the default dot
}

TEST(FxLayout, CapacityBeyondAnyEffectIsCappedWithAWarning) {
    Fixture f;
    // The number is the largest 32-bit int, so it parses as a valid count and only the cap can
    // reduce it.
    auto asset = f.Build(R"({"name": "Huge", "components": [
      {"type": "ParticleSystem", "maxParticles": 2147483647}]})");
    ASSERT_TRUE(asset);
    auto* ps = asset->templateObject()->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->maxParticles(), ParticleSystem::kMaxCapacity);
    // Exactly one line: the cap is reported once and nothing else is.
    ASSERT_EQ(f.log.lines.size(), 1u);
    EXPECT_NE(f.log.lines[0].message.find("components[0].maxParticles"), std::string::npos);
}

// A string for a size, three numbers for a range, an unknown shape name, a number for a list and a
// number for a point must each stop the build.
TEST(FxLayout, WrongTypesFailTheBuildWithTheirPath) {
    struct Case {
        // The path is a part of the expected message, not the whole of it.
        const char* json;
        const char* path;
    };
    const Case cases[] = {
        {R"({"name": "A", "components": [{"type": "ParticleSystem", "startSize": "big"}]})",
         "startSize"},
        {R"({"name": "A", "components": [{"type": "ParticleSystem", "startSize": [1, 2, 3]}]})",
         "startSize"},
        {R"({"name": "A", "components": [{"type": "ParticleSystem", "shape": "star"}]})", "shape"},
        {R"({"name": "A", "components": [{"type": "ParticleSystem", "bursts": 4}]})", "bursts"},
        {R"({"name": "A", "components": [{"type": "LineRenderer", "points": [[0, 0, 0], 1]}]})",
         "points[1]"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the logs apart. Two cases in a row expect "startSize",
        // and the first one's message would otherwise satisfy the second.
        Fixture f;
        EXPECT_FALSE(f.Build(c.json)) << c.json;
        EXPECT_TRUE(f.log.Contains(c.path)) << c.json;
    }
}
