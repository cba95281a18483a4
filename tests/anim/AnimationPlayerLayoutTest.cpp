/*
 * Checks that an AnimationPlayer described in layout JSON is built, starts on its own in a copy of
 * the template, and is refused when its settings are malformed. Both tests go through the
 * fixture's Build, which supplies a one-sprite lookup and reports how many problems the layout
 * context counted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/AnimComponents.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Layout.h"
#include "platform/assets/LayoutAsset.h"
#include "platform/assets/LayoutContext.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::LogCapture;
using TestSupport::TestEngine;

namespace {

// The clip moves x from 0 to 6 in one second and changes sprite halfway, to a name the fixture's
// lookup does not know.
constexpr const char* kLayout = R"({"name": "Star",
  "components": [{"type": "SpriteRenderer"},
                 {"type": "AnimationPlayer", "playOnEnable": "Anim", "clips": [
                   {"name": "Anim", "length": 1, "loop": true, "tracks": [
                     {"property": "position", "keys": [[0, [0, 0]], [1, [6, 0]]]},
                     {"property": "sprite", "keys": [[0, "common:star"], [0.5, "common:gone"]]}]}]}]})";

struct LayoutFixture : ::testing::Test {
    TestEngine engine;
    LogCapture log;
    std::shared_ptr<Sprite> star = std::make_shared<Sprite>();

    // The layout names its components by type, so the animation types must be registered before
    // anything is built.
    void SetUp() override { RegisterAnimComponents(ComponentRegistry::Shared()); }
    std::unique_ptr<LayoutAsset> Build(std::string_view json, int& problems) {
        LayoutContext ctx("prefabs/fx/star",
                          [this](std::string_view ref) -> std::shared_ptr<const Sprite> {
                              return ref == "common:star" ? star : nullptr;
                          });
        auto asset = Layout::Build(json, ctx);
        // The count is handed out even when the build returns null, which the failure test relies
        // on.
        problems = ctx.problemCount();
        return asset;
    }
};

}  // namespace

TEST_F(LayoutFixture, CopiesPlayTheirStateOnEnable) {
    int problems = 0;
    auto asset = Build(kLayout, problems);
    // An unknown sprite is a problem but not a fatal one: the template is still produced, unlike
    // with the malformed settings below.
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(problems, 1);  // the sprite no archive has
    EXPECT_TRUE(log.Contains("common:gone"));
    SceneObject* copy = SceneObject::Instantiate(*asset->templateObject());
    auto* player = copy->GetComponent<AnimationPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->currentState(), "Anim");
    EXPECT_TRUE(player->IsPlaying());
    // No frame has been stepped yet, so the sprite key at time 0 must have been applied as the
    // copy was enabled.
    EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sprite(), star);
    // 15 frames of 1/60 s are 0.25 s, and a quarter of the way from 0 to 6 is 1.5.
    engine.Step(15);
    EXPECT_NEAR(copy->transform()->localPosition().x, 1.5f, 1e-3f);
    // The template itself never plays.
    EXPECT_FALSE(asset->templateObject()->GetComponent<AnimationPlayer>()->IsPlaying());
}

TEST_F(LayoutFixture, BadSettingsFailTheBuildWithTheirPath) {
    // In turn: clips given as an object instead of a list, a clip with nothing but a name, and a
    // number where a state name belongs.
    const char* bad[] = {
        R"({"name": "A", "components": [{"type": "AnimationPlayer", "clips": {"name": "x"}}]})",
        R"({"name": "A", "components": [{"type": "AnimationPlayer", "clips": [{"name": "x"}]}]})",
        R"({"name": "A", "components": [{"type": "AnimationPlayer", "playOnEnable": 3}]})",
    };
    for (const char* json : bad) {
        int problems = 0;
        EXPECT_EQ(Build(json, problems), nullptr) << json;
        // At least one, because a single mistake may be counted more than once.
        EXPECT_GE(problems, 1) << json;
    }
    // The log gathers messages from all the builds, so this is checked once after the loop. The
    // index in the path points to the component at fault.
    EXPECT_TRUE(log.Contains("components[0].clips"));
}
