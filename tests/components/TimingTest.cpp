/*
 * Checks components whose behaviour is a schedule: blinking, breathing and button zooms. The blink
 * and breath tests record one yes or no per frame, turn that record into runs with Stretches, and
 * compare run lengths and gaps, multiplied by the frame time, with the expected seconds.
 * Tolerances there are about one or two frames, since a change can be seen only at a frame's end.
 * The button tests instead follow a progress timer that gains or loses 6 per second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "components/BlinkObject.h"
#include "components/BreathObject.h"
#include "components/ButtonObject.h"
#include "platform/device/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UIImage.h"
#include "support/TestEngine.h"

using namespace Engine;
using namespace BasicScript::Component;

namespace {

// A stretch of frames where something was on: first frame and length.
struct Stretch {
    int start;
    int length;
};

// Turns a record per frame into runs: off, on, on, off, on gives {1, 2} and {4, 1}. An empty
// record, or one that is never on, gives no runs.
std::vector<Stretch> Stretches(const std::vector<bool>& on) {
    std::vector<Stretch> runs;
    for (int i = 0; i < static_cast<int>(on.size()); ++i) {
        if (!on[static_cast<std::size_t>(i)]) continue;
        // The frame belongs to the last run only if that run ends right before it. A new run
        // starts with length 0 because the line below counts this frame.
        if (runs.empty() || runs.back().start + runs.back().length != i) runs.push_back({i, 0});
        ++runs.back().length;
    }
    return runs;
}

constexpr double kFixed = 0.02;  // one fixed step per frame

TEST(BlinkObjectTest, BlinksForPointFourSecondsThenRestsWholeSeconds) {
    std::set<int> firstStarts, rests;
    // Several seeds are needed so that each of the four rest lengths turns up at least once.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        Random::SeedShared(seed);
        TestSupport::TestEngine e;
        SceneObject* eye = SceneObject::Create("Eye");
        eye->AddComponent<BlinkObject>();
        std::vector<bool> closedAt;
        float smallest = 1.0f;
        for (int i = 0; i < 30 * 50; ++i) {  // 30 seconds
            e.loop.Step(kFixed);
            float y = eye->transform()->localScale().y;
            smallest = std::min(smallest, y);
            // The margin below 1 keeps rounding in an open eye's scale from counting as a blink.
            closedAt.push_back(y < 0.999f);
        }
        EXPECT_LT(smallest, 0.06f) << "the eye closes fully";
        std::vector<Stretch> blinks = Stretches(closedAt);
        // Holds even for the longest waits: a first wait of 2 s and rounds of 5.4 s start blinks
        // at 2, 7.4, 12.8, 18.2 and 23.6 s.
        ASSERT_GE(blinks.size(), 5u);
        firstStarts.insert(static_cast<int>(std::lround(blinks[0].start * kFixed)));
        // The last blink is left out: the recording may cut it short, and no later blink exists to
        // measure its rest against.
        for (std::size_t b = 0; b + 1 < blinks.size(); ++b) {
            EXPECT_NEAR(blinks[b].length * kFixed, 0.4, 0.021);
            int end = blinks[b].start + blinks[b].length;
            rests.insert(static_cast<int>(std::lround((blinks[b + 1].start - end) * kFixed)));
        }
        EXPECT_EQ(eye->transform()->localScale().x, 1.0f);
    }
    EXPECT_TRUE(std::includes(std::set<int>{0, 1, 2}.begin(), std::set<int>{0, 1, 2}.end(),
                              firstStarts.begin(), firstStarts.end()));
    EXPECT_EQ(rests, (std::set<int>{2, 3, 4, 5}));
}

TEST(BlinkObjectTest, ResetTimeIsAWholeNumberFromTwoToFive) {
    Random::SeedShared(7);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(BlinkObject::ResetTime());
    // An exact match works because floats hold these whole numbers exactly. It also proves that
    // both ends, 2 and 5, can be drawn.
    EXPECT_EQ(seen, (std::set<float>{2, 3, 4, 5}));
}

// Not random, no first wait, 3 s between breaths, twice the normal speed, and a tint that the
// breath replaces with white.
TEST(BreathObjectTest, FixedScheduleBreathsAndRests) {
    TestSupport::TestEngine e;
    SceneObject* o = SceneObject::Create("Flower");
    auto* sprite = o->AddComponent<SpriteRenderer>();
    // Pure red has no green, so a green value of 1 later shows that the tint has become white.
    sprite->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    auto* breath = o->AddComponent<BreathObject>();
    breath->isRandom = false;
    breath->delayTime = 0.0f;
    breath->intervalTime = 3.0f;
    breath->speed = 2.0f;
    breath->minAlpha = 0.2f;
    breath->maxAlpha = 0.8f;

    constexpr double dt = 0.05;
    std::vector<bool> breathing;
    float lowest = 1.0f;
    for (int i = 0; i < 200; ++i) {  // 10 seconds
        e.loop.Step(dt);
        Color c = sprite->color();
        breathing.push_back(c.a < 1.0f);
        lowest = std::min(lowest, c.a);
        // The first frame is left out because the red tint may still be there until the breath
        // first writes its colour.
        if (i > 0) {
            EXPECT_EQ(c.g, 1.0f) << "frame " << i;
            EXPECT_LE(c.a, 1.0f);
        }
    }
    EXPECT_NEAR(lowest, 0.2f, 1e-4f);
    // At 10 s the sprite is resting: a breath lasts 1 s and a rest 3 s, so the third breath runs
    // from about 8 to 9 s.
    EXPECT_EQ(sprite->color().a, 1.0f);  // each breath ends opaque though maxAlpha is 0.8

    std::vector<Stretch> breaths = Stretches(breathing);
    ASSERT_GE(breaths.size(), 2u);
    EXPECT_LE(breaths[0].start, 1) << "no first wait";
    for (std::size_t b = 0; b + 1 < breaths.size(); ++b) {
        // A breath lasts 2 s at speed 1, so 1 s or about 20 frames at speed 2.
        EXPECT_NEAR(breaths[b].length * dt, 2.0 / breath->speed, dt * 1.01);
        int end = breaths[b].start + breaths[b].length;
        EXPECT_NEAR((breaths[b + 1].start - end) * dt, 3.0, dt * 2.01);
    }
}

TEST(BreathObjectTest, FadesAUiImageWhenTold) {
    TestSupport::TestEngine e;
    SceneObject* o = SceneObject::Create("Badge");
    auto* image = o->AddComponent<UIImage>();
    auto* breath = o->AddComponent<BreathObject>();
    breath->type = BreathObject::Type::UIImage;
    breath->isRandom = false;
    breath->speed = 1.0f;
    e.loop.Step(0.25);  // the wait ends
    e.loop.Step(0.25);  // a quarter into the fade out
    // At speed 1 the way down takes 1 s, so a straight fade from 1 to 0 stands at 0.75 after a
    // quarter second.
    EXPECT_NEAR(image->color.a, 0.75f, 1e-5f);
}

TEST(BreathObjectTest, RandomWaitsStayInTheirRange) {
    Random::SeedShared(3);
    // Needs no engine or scene object: ResetTime() is checked from the fields alone. Waits are
    // random by default; with isRandom off, intervalTime is returned unchanged.
    BreathObject b;
    b.minResetTime = 1.5f;
    b.maxResetTime = 2.5f;
    for (int i = 0; i < 100; ++i) {
        float t = b.ResetTime();
        EXPECT_GE(t, 1.5f);
        EXPECT_LE(t, 2.5f);
    }
    b.isRandom = false;
    b.intervalTime = 4.0f;
    EXPECT_EQ(b.ResetTime(), 4.0f);
}

// Zoom-out scale 1, zoom-in scale 1.5 x 2.
class ButtonObjectTest : public ::testing::Test {
  protected:
    ButtonObjectTest() {
        button = SceneObject::Create("Button")->AddComponent<ButtonObject>();
        // The arguments are zoom-in x and y, then zoom-out x and y. The two zoom-in values differ
        // so that swapped axes would show.
        button->InitParams(1.5f, 2.0f, 1.0f, 1.0f);
        button->transform()->SetLocalScale({1, 1, 1});
    }
    Vec3 Scale() const { return button->transform()->localScale(); }

    TestSupport::TestEngine e;
    ButtonObject* button;
};

TEST_F(ButtonObjectTest, ZoomInTakesASixthOfASecond) {
    button->ZoomIn();
    // Progress is 6 / 12 = 0.5, so x is 1 + 0.5 x 0.5 = 1.25 and y is 1 + 0.5 x 1 = 1.5.
    e.loop.Step(1.0 / 12.0);  // half way
    EXPECT_NEAR(Scale().x, 1.25f, 1e-5f);
    EXPECT_NEAR(Scale().y, 1.5f, 1e-5f);
    EXPECT_EQ(button->anim(), ButtonObject::Anim::ZoomIn);
    // The extra millisecond carries progress just past 1. The scale must still land exactly on the
    // zoom-in values, not beyond them.
    e.loop.Step(1.0 / 12.0 + 0.001);
    EXPECT_EQ(Scale(), Vec3(1.5f, 2.0f, 1.0f));
    EXPECT_EQ(button->anim(), ButtonObject::Anim::Static);
}

TEST_F(ButtonObjectTest, ZoomInWhenFullyInDoesNothing) {
    button->ZoomIn();
    e.loop.Step(0.25);
    button->transform()->SetLocalScale({7, 7, 1});  // would be overwritten by a new zoom
    button->ZoomIn();
    EXPECT_EQ(button->anim(), ButtonObject::Anim::Static);
    e.loop.Step(0.1);
    EXPECT_EQ(Scale(), Vec3(7, 7, 1));
}

// The mirror of the case above: with progress at 0 there is nothing to undo, so no animation
// starts.
TEST_F(ButtonObjectTest, ZoomOutAtRestDoesNothing) {
    button->ZoomOut();
    e.loop.Step(0.1);
    EXPECT_EQ(button->anim(), ButtonObject::Anim::Static);
    EXPECT_EQ(Scale(), Vec3(1, 1, 1));
}

// A long frame leaves the progress past 1; the way back starts once it is under 1 again.
TEST_F(ButtonObjectTest, ZoomOutAfterOvershootWaitsForTheTimer) {
    button->ZoomIn();
    e.loop.Step(0.2);  // timer 1.2
    ASSERT_NEAR(button->timer(), 1.2f, 1e-5f);
    // ZoomOut counts down from the timer as it stands and does not cut it to 1 first. Each 0.01 s
    // takes off 0.06, and the scale stays fully in while the timer is above 1.
    button->ZoomOut();
    for (int i = 0; i < 3; ++i) {  // 1.14, 1.08, 1.02
        e.loop.Step(0.01);
        EXPECT_EQ(Scale(), Vec3(1.5f, 2.0f, 1.0f)) << "tick " << i;
    }
    e.loop.Step(0.01);  // 0.96
    EXPECT_NEAR(Scale().y, 1.96f, 1e-4f);
    // Takes off 1.5, far below 0, yet the scale stops exactly at the zoom-out values.
    e.loop.Step(0.25);
    EXPECT_EQ(Scale(), Vec3(1, 1, 1));
    EXPECT_EQ(button->anim(), ButtonObject::Anim::Static);
}

TEST_F(ButtonObjectTest, ZoomOutMidwayTurnsBackFromWhereItIs) {
    button->ZoomIn();
    e.loop.Step(1.0 / 12.0);  // timer 0.5
    button->ZoomOut();
    e.loop.Step(1.0 / 60.0);  // timer 0.4
    // The timer falls by 6 / 60 = 0.1 to 0.4, so x is 1 + 0.4 x 0.5 = 1.2 and y is 1.4. Restarting
    // from fully zoomed in would give larger values.
    EXPECT_NEAR(Scale().x, 1.2f, 1e-4f);
    EXPECT_NEAR(Scale().y, 1.4f, 1e-4f);
}

}  // namespace
