/*
 * Tests SkeletonAnimation with a three-bone arm: how bones and slots become scene objects, how
 * animations pose them, and when queued animations take over. The fixture parses the skeleton and
 * attaches it before each test. The tests then step whole frames and check bone positions, slot
 * sprites or the current animation's name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/scene/SceneObject.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::LogCapture;
using TestSupport::TestEngine;

namespace {

// Durations are whole frames of 1/60 s: "wave" is 0.5 s (30 frames), "idle" 1 s.
constexpr const char* kSkeleton = R"({
  "bones": [{"name": "root", "x": 1},
            {"name": "arm", "parent": "root", "x": 2, "rotation": 90},
            {"name": "hand", "parent": "arm", "x": 1}],
  "slots": [{"name": "front", "bone": "hand", "attachment": "fist", "order": 2},
            {"name": "back", "bone": "root", "attachment": "body", "order": 0},
            {"name": "lost", "bone": "arm", "attachment": "nowhere", "order": 1}],
  "animations": {
    "wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": -90}]}},
             "slots": {"front": {"attachment": [{"time": 0.25, "name": "palm"}]}}},
    "idle": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 0, "y": 3}]}}},
    "jump": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0, "y": 1}]}}}}})";

struct SkeletonFixture : ::testing::Test {
    TestEngine engine;
    // The capture has to exist before SetUp runs, since the missing sprite is reported while the
    // skeleton is attached there.
    LogCapture log;
    SceneObject* owner = SceneObject::Create("Crab");
    SkeletonAnimation* anim = owner->AddComponent<SkeletonAnimation>();
    // The transparent comparator lets the lookup search by string_view without building a string.
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;

    void SetUp() override {
        // The slot attachment nowhere is left out on purpose, so one lookup fails.
        for (const char* name : {"fist", "body", "palm"}) {
            auto s = std::make_shared<Sprite>();
            s->name = name;
            sprites[name] = s;
        }
        std::string error;
        auto data = SkeletonData::Parse(kSkeleton, error);
        ASSERT_NE(data, nullptr) << error;
        anim->SetSkeleton(data, [this](std::string_view name) -> std::shared_ptr<const Sprite> {
            auto it = sprites.find(name);
            return it == sprites.end() ? nullptr : it->second;
        });
    }
    // The bone must exist: the result of FindBone is used without a check, here and likewise for
    // the slot below.
    Vec3 World(const char* bone) const { return anim->FindBone(bone)->transform()->position(); }
    std::shared_ptr<const Sprite> SlotSprite(const char* slot) const {
        return anim->FindSlot(slot)->GetComponent<SpriteRenderer>()->sprite();
    }
};

// Depth is not compared, as it only decides what is drawn over what.
void ExpectNear(Vec3 a, float x, float y) {
    EXPECT_NEAR(a.x, x, 1e-4f);
    EXPECT_NEAR(a.y, y, 1e-4f);
}

}  // namespace

TEST_F(SkeletonFixture, BuildsBoneObjectsAndSlotsInDrawOrder) {
    SceneObject* hand = owner->FindChild("root/arm/hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(anim->FindBone("hand"), hand);
    EXPECT_EQ(anim->FindSlot("front"), hand->FindChild("front"));
    EXPECT_EQ(SlotSprite("front"), sprites["fist"]);
    EXPECT_EQ(SlotSprite("back"), sprites["body"]);
    // The missing sprite is reported; its slot exists and draws nothing.
    EXPECT_TRUE(log.Contains("no sprite \"nowhere\""));
    EXPECT_EQ(SlotSprite("lost"), nullptr);
    // Depth follows the order field (2, 0, 1) and not the place in the list, where front comes
    // first.
    float back = anim->FindSlot("back")->transform()->position().z;
    float lost = anim->FindSlot("lost")->transform()->position().z;
    float front = anim->FindSlot("front")->transform()->position().z;
    EXPECT_LT(front, lost);  // nearer the camera: drawn over
    EXPECT_LT(lost, back);
}

TEST_F(SkeletonFixture, BoneWorldPositionsFollowThePose) {
    // Setup pose: the arm turns its hand a quarter turn up.
    ExpectNear(World("arm"), 3, 0);
    // The root is at x 1 and the arm 2 further on, so the arm is at 3. Its 90 degree turn sends
    // the hand's offset of 1 upward, to (3, 1).
    ExpectNear(World("hand"), 3, 1);
    ASSERT_TRUE(anim->SetAnimation("wave", false));
    // Key angles are added to the setup rotation: halfway to -90 gives 90 - 45 = 45 degrees, so
    // the hand is at (3 + 0.707, 0.707). At the end 90 - 90 = 0 puts it at (4, 0).
    engine.Step(15);  // 0.25 s: the arm is at 45 degrees
    float h = std::sqrt(0.5f);
    ExpectNear(World("hand"), 3 + h, h);
    EXPECT_EQ(SlotSprite("front"), sprites["palm"]);
    engine.Step(15);  // the end: straight out
    ExpectNear(World("hand"), 4, 0);
    // The bones hang below the owner, so moving it carries them along without another frame.
    owner->transform()->SetLocalPosition({10, 0, 0});
    ExpectNear(World("hand"), 14, 0);
}

TEST_F(SkeletonFixture, QueuedLoopTakesOverOnTheFrameTheOnceAnimationEnds) {
    anim->SetAnimation("wave", false);
    anim->AddAnimation("idle", true, 0);
    EXPECT_EQ(anim->currentAnimationName(), "wave");
    engine.Step(29);  // 29/60 s
    EXPECT_EQ(anim->currentAnimationName(), "wave");
    engine.Step(1);  // 30/60 s = 0.5 s, the end of "wave"
    EXPECT_EQ(anim->currentAnimationName(), "idle");
    // The new animation starts its own clock at zero.
    EXPECT_NEAR(anim->trackTime(), 0.0, 1e-5);
    engine.Step(90);  // 1.5 s into the looping idle: halfway through its second pass
    EXPECT_EQ(anim->currentAnimationName(), "idle");
    // Half of a pass that rises by 3 is 1.5, added to the root's setup position of (1, 0).
    ExpectNear(World("root"), 1, 1.5f);
}

TEST_F(SkeletonFixture, SetReplacesTheQueue) {
    anim->SetAnimation("wave", false);
    anim->AddAnimation("idle", true, 0);
    engine.Step(10);
    anim->SetAnimation("jump", false);
    EXPECT_EQ(anim->currentAnimationName(), "jump");
    // Two seconds is far past the end of jump, so a leftover idle would have taken over by now.
    engine.Step(120);
    EXPECT_EQ(anim->currentAnimationName(), "jump");  // idle went with the queue
    // A finished animation with nothing queued holds its last pose, here one unit up.
    ExpectNear(World("root"), 1, 1);
}

TEST_F(SkeletonFixture, DelaysCountFromTheEndOfTheAnimationBefore) {
    anim->SetAnimation("wave", false);
    anim->AddAnimation("jump", false, 0.25f);  // at 0.5 + 0.25 = 45 frames
    anim->AddAnimation("idle", true, 0.5f);    // jump ends 30 frames later, then 30 more
    struct Case {
        int frames;  // since the last check
        const char* name;
    };
    // The running totals are 44, 45, 104 and 105 frames, so each change is checked on the frame
    // before it and on the frame itself: 45 = 30 + 15, and 105 = 45 + 30 + 30.
    const Case cases[] = {{44, "wave"}, {1, "jump"}, {59, "jump"}, {1, "idle"}};
    for (const auto& c : cases) {
        engine.Step(c.frames);
        EXPECT_EQ(anim->currentAnimationName(), c.name) << "after " << c.frames << " more frames";
    }
}

TEST_F(SkeletonFixture, UnknownAnimationIsLoggedAndKeepsTheTrack) {
    anim->SetAnimation("wave", false);
    // Both calls return false, and neither stops the animation under way nor leaves an entry in
    // the queue.
    EXPECT_FALSE(anim->SetAnimation("dance", true));
    EXPECT_FALSE(anim->AddAnimation("sleep", true, 0));
    EXPECT_TRUE(log.Contains("no animation \"dance\""));
    EXPECT_TRUE(log.Contains("no animation \"sleep\""));
    EXPECT_EQ(anim->currentAnimationName(), "wave");
}

TEST_F(SkeletonFixture, InstantiatedCopyPosesItsOwnBones) {
    anim->SetAnimation("wave", false);
    SceneObject* copy = SceneObject::Instantiate(*owner);
    auto* copyAnim = copy->GetComponent<SkeletonAnimation>();
    ASSERT_NE(copyAnim, nullptr);
    // The copy must look up bones in its own tree; pointing at the original's would make both
    // animations pose one skeleton.
    EXPECT_EQ(copyAnim->FindBone("hand"), copy->FindChild("root/arm/hand"));
    copyAnim->SetAnimation("jump", false);
    engine.Step(30);
    ExpectNear(copy->FindChild("root")->transform()->position(), 1, 1);
    // Wave turns only the arm, so the original's root stays at its setup position while the copy's
    // has risen by 1.
    ExpectNear(World("root"), 1, 0);  // the original still waves
}

TEST_F(SkeletonFixture, AQueuedAnimationLetsALoopFinishThePassItIsIn) {
    anim->SetAnimation("idle", true);
    engine.Step(90);  // halfway through the second pass
    // A delay of 0 behind a loop means the end of the current pass, not at once. The loop stands
    // at 1.5 s, so jump is due 30 frames later.
    anim->AddAnimation("jump", false, 0);
    engine.Step(29);
    EXPECT_EQ(anim->currentAnimationName(), "idle");
    engine.Step(1);  // 2 s: the second pass ends
    EXPECT_EQ(anim->currentAnimationName(), "jump");
}

TEST_F(SkeletonFixture, ASecondSkeletonReplacesTheFirstsObjects) {
    std::string error;
    // No sprite lookup is needed because this skeleton has no slots.
    anim->SetSkeleton(SkeletonData::Parse(R"({"bones": [{"name": "root"}]})", error), nullptr);
    // Both skeletons have a bone called root, so a leftover from the first would make this 2. No
    // frame is stepped, so the old objects must be gone as soon as the call returns.
    EXPECT_EQ(owner->childCount(), 1);
    EXPECT_EQ(anim->FindBone("arm"), nullptr);
    EXPECT_EQ(anim->currentAnimationName(), "");
}
