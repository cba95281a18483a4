/*
 * Tests AnimationPlayer on a small object tree, and the parsing of its clips. The fixture builds a
 * bird with a wing and a panel and loads three clips; each test plays one, steps whole frames and
 * compares the objects with values worked out from the keys. Bad clip text is tested separately,
 * without the fixture, since parsing needs no scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/AnimationPlayer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/UIImage.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::LogCapture;
using TestSupport::TestEngine;

namespace {

// Lengths are whole frames of 1/60 s so the checks land on keys.
constexpr const char* kClips = R"({"clips": [
  {"name": "Anim", "length": 1, "tracks": [
    {"path": "Wing", "property": "position", "keys": [[0, [0, 0]], [0.5, [3, 6]], [1, [3, 0]]]},
    {"property": "rotation", "keys": [[0, 0], [1, 90]]},
    {"property": "scale", "keys": [[0, 1], [1, [3, 5]]]},
    {"property": "alpha", "keys": [[0, 1], [1, 0]]}]},
  {"name": "Spin", "length": 0.5, "loop": true, "tracks": [
    {"property": "rotation", "keys": [[0, 0], [0.5, 180]]},
    {"path": "Tail", "property": "alpha", "keys": [[0, 0]]}]},
  {"name": "Blink", "length": 0.5, "tracks": [
    {"property": "sprite", "keys": [[0, "open"], [0.25, "shut"], [0.5, "missing"]]},
    {"path": "Wing", "property": "alpha", "keys": [[0, 0.2], [0.5, 0.2]]},
    {"path": "Panel", "property": "alpha", "keys": [[0, 0.4], [0.5, 0.4]]}]}]})";

// Members are initialised in the order they are declared, so the engine must stay first and root
// must come before the children and components that hang from it.
struct PlayerFixture : ::testing::Test {
    TestEngine engine;
    SceneObject* root = SceneObject::Create("Bird");
    // The names Wing and Panel are what the clips' track paths look up. There is no Tail, which
    // one of the tests depends on.
    SceneObject* wing = SceneObject::Create("Wing", root->transform());
    SceneObject* panel = SceneObject::Create("Panel", root->transform());
    SpriteRenderer* renderer = root->AddComponent<SpriteRenderer>();
    UIImage* wingImage = wing->AddComponent<UIImage>();
    AlphaGroup* group = panel->AddComponent<AlphaGroup>();
    AnimationPlayer* player = root->AddComponent<AnimationPlayer>();
    std::shared_ptr<Sprite> open = Named("open");
    std::shared_ptr<Sprite> shut = Named("shut");

    void SetUp() override {
        std::string error;
        auto clips = AnimationClip::ParseAll(kClips, error);
        // A typing mistake in the clip text stops the test here instead of showing up later as
        // wrong positions.
        ASSERT_EQ(error, "");
        player->SetClips(std::move(clips));
    }
    static std::shared_ptr<Sprite> Named(std::string name) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        return s;
    }
};

}  // namespace

TEST_F(PlayerFixture, KeysInterpolateAtGivenFrames) {
    ASSERT_TRUE(player->Play("Anim"));
    struct Case {
        int frames;  // since the last check
        float wingX, wingY, rotation, scaleX, scaleY, alpha;
    };
    // Frames add up from row to row. At 0.25 s the wing is halfway to its 0.5 s key, so (1.5, 3),
    // while the root is a quarter through: 90 * 0.25 = 22.5 degrees. The scale key 1 stands for
    // both axes, so x is 1 + 2 * 0.25 = 1.5 and y is 1 + 4 * 0.25 = 2.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 1, 1},                 // applied at once on Play
        {15, 1.5f, 3, 22.5f, 1.5f, 2, 0.75f},  // 0.25 s
        {15, 3, 6, 45, 2, 3, 0.5f},            // 0.5 s: on the middle key
        {15, 3, 3, 67.5f, 2.5f, 4, 0.25f},     // 0.75 s
    };
    for (const auto& c : cases) {
        // The first row steps no frames, so it sees only what Play itself applied.
        engine.Step(c.frames);
        SCOPED_TRACE(player->normalizedTime());
        EXPECT_NEAR(wing->transform()->localPosition().x, c.wingX, 1e-3f);
        EXPECT_NEAR(wing->transform()->localPosition().y, c.wingY, 1e-3f);
        EXPECT_NEAR(root->transform()->localEulerAngles().z, c.rotation, 1e-3f);
        EXPECT_NEAR(root->transform()->localScale().x, c.scaleX, 1e-3f);
        EXPECT_NEAR(root->transform()->localScale().y, c.scaleY, 1e-3f);
        EXPECT_NEAR(renderer->color().a, c.alpha, 1e-3f);
    }
}

TEST_F(PlayerFixture, OnceStateHoldsItsLastFrameAndStops) {
    player->Play("Anim");
    engine.Step(59);
    EXPECT_TRUE(player->IsPlaying());
    // Two frames take the total to 61, one past the end, so rounding in the summed frame times
    // cannot leave the clip just short of it.
    engine.Step(2);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->currentState(), "Anim");
    EXPECT_FLOAT_EQ(player->normalizedTime(), 1.0f);
    EXPECT_NEAR(root->transform()->localEulerAngles().z, 90.0f, 1e-4f);
    // Further frames must neither rewind the pose nor let it drift.
    engine.Step(10);
    EXPECT_NEAR(root->transform()->localEulerAngles().z, 90.0f, 1e-4f);
}

TEST_F(PlayerFixture, LoopingStateWrapsAndKeepsPlaying) {
    player->Play("Spin");
    engine.Step(45);  // 0.75 s: a quarter into the second pass
    EXPECT_TRUE(player->IsPlaying());
    // The time is measured within the current pass: 0.75 - 0.5 = 0.25 s of a 0.5 s clip is 0.5,
    // not 1.5.
    EXPECT_NEAR(player->normalizedTime(), 0.5f, 1e-3f);
    EXPECT_NEAR(root->transform()->localEulerAngles().z, 90.0f, 1e-2f);
}

TEST_F(PlayerFixture, PlayingANewStateReplacesTheOld) {
    player->Play("Anim");
    // Half of Anim leaves the x scale at 1 + 2 * 0.5 = 2.
    engine.Step(30);
    ASSERT_TRUE(player->Play("Spin"));
    EXPECT_EQ(player->currentState(), "Spin");
    EXPECT_FLOAT_EQ(player->normalizedTime(), 0.0f);
    engine.Step(15);  // 0.25 s of Spin; Anim's tracks would have moved the scale on
    EXPECT_NEAR(root->transform()->localEulerAngles().z, 90.0f, 1e-2f);
    // Spin has no scale track, so the 2 stays as Anim left it. Had Anim kept running, 45 frames
    // would have brought it to 2.5.
    EXPECT_NEAR(root->transform()->localScale().x, 2.0f, 1e-3f);
}

TEST_F(PlayerFixture, UnknownStateIsLoggedAndChangesNothing) {
    // The capture must start before Spin is played, because the message about Tail is expected
    // from that call.
    LogCapture log;
    player->Play("Spin");
    // A failed Play returns false and leaves the running state alone, so a wrong name does not
    // freeze the object.
    EXPECT_FALSE(player->Play("Nope"));
    EXPECT_TRUE(log.Contains("no state \"Nope\""));
    EXPECT_TRUE(log.Contains("no object \"Tail\""));  // the rest of Spin still plays
    EXPECT_EQ(player->currentState(), "Spin");
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(PlayerFixture, SpriteKeysSwapAndAlphaReachesImagesAndGroups) {
    LogCapture log;
    // Clips hold sprite names only; this call turns them into sprites, and a name without one is
    // reported here, before anything plays.
    player->ResolveSprites([&](std::string_view name) -> std::shared_ptr<const Sprite> {
        if (name == "open") return open;
        if (name == "shut") return shut;
        return nullptr;
    });
    EXPECT_TRUE(log.Contains("no sprite \"missing\""));
    player->Play("Blink");
    EXPECT_EQ(renderer->sprite(), open);
    // 14 frames is just short of the 0.25 s key. Sprites are not blended, so the first one must
    // still be showing.
    engine.Step(14);
    EXPECT_EQ(renderer->sprite(), open);
    engine.Step(1);  // 0.25 s
    EXPECT_EQ(renderer->sprite(), shut);
    engine.Step(20);  // past the end: the missing sprite leaves the last one showing
    EXPECT_EQ(renderer->sprite(), shut);
    // The same alpha property lands on the image colour for Wing and on the group for Panel,
    // depending on which component the object carries.
    EXPECT_NEAR(wingImage->color.a, 0.2f, 1e-4f);
    EXPECT_NEAR(group->alpha, 0.4f, 1e-4f);
}

TEST(AnimationClipParse, MalformedClipsAreRefused) {
    // Each entry breaks one rule. A position key needs two numbers, though a scale key may have
    // one; an alpha key needs a value after its time; a length may not be negative; and loop must
    // be a boolean, not 1.
    const char* bad[] = {
        "not json",
        R"({"clips": 3})",
        R"({"clips": [{"tracks": []}]})",
        R"({"clips": [{"name": "A", "tracks": [{"property": "wobble", "keys": []}]}]})",
        R"({"clips": [{"name": "A", "tracks": [{"property": "position", "keys": [[0, 1]]}]}]})",
        R"({"clips": [{"name": "A", "tracks": [{"property": "alpha", "keys": [[0]]}]}]})",
        R"({"clips": [{"name": "A", "length": -1, "tracks": []}]})",
        R"({"clips": [{"name": "A", "loop": 1, "tracks": []}]})",
    };
    for (const char* text : bad) {
        std::string error;
        // Refusal means both an empty result and a message, so a caller can test either.
        EXPECT_TRUE(AnimationClip::ParseAll(text, error).empty()) << text;
        EXPECT_NE(error, "") << text;
    }
}
