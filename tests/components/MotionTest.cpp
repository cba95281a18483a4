/*
 * Runs the motion and frame-flipping components in a test engine and compares the positions,
 * angles, sprites and line points they leave with values worked out by hand. Tests build the
 * engine before any scene object, set the component's public fields, then advance time. Calls to
 * e.loop.Step pass a frame length in seconds, so expected travel is speed times the summed
 * lengths, while e.Step counts frames. Tests that depend on random draws seed the shared generator
 * first, so a check that a value changed gives the same answer on every run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/FloatObject.h"
#include "components/FrameAnimation.h"
#include "components/HorizontalMoveObject.h"
#include "components/Line.h"
#include "components/LocalMoveObject.h"
#include "components/RotateObject.h"
#include "components/VerticalMoveObject.h"
#include "platform/device/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/TestEngine.h"

using namespace Engine;
using namespace BasicScript::Component;

namespace {

// Frame times here are powers of two so the frame counts come out exact.
constexpr double kSixteenth = 0.0625;

class FrameAnimationTest : public ::testing::Test {
  protected:
    FrameAnimationTest() {
        SceneObject* o = SceneObject::Create("Flip");
        renderer = o->AddComponent<SpriteRenderer>();
        anim = o->AddComponent<FrameAnimation>();
        // Sprites are named f0 to f4, so the name read back from the renderer tells which frame is
        // on screen.
        for (int i = 0; i < 5; ++i) {
            auto s = std::make_shared<Sprite>();
            s->name = "f" + std::to_string(i);
            anim->assets.sprites.push_back(s);
        }
        anim->interval = static_cast<float>(kSixteenth);
    }
    // Reads the picture from the renderer instead of trusting curFrame, which catches a counter
    // that moves without changing the sprite. With no sprite it gives "-", which matches no frame
    // name.
    std::string Shown() const { return renderer->sprite() ? renderer->sprite()->name : "-"; }

    // The engine member is built before the constructor body runs, so it exists by the time the
    // body creates its scene object. The two pointers are borrowed from that object and are not
    // deleted here.
    TestSupport::TestEngine e;
    SpriteRenderer* renderer;
    FrameAnimation* anim;
};

TEST_F(FrameAnimationTest, Playback) {
    struct Case {
        const char* name;
        std::function<void(FrameAnimation&)> start;
        double frameTime;
        int ticks;
        int frame;
        bool playing;
    };
    // Steps are the total time divided by the interval. Looping forwards takes 2 x 3 = 6 steps
    // over five frames: 1, 2, 3, 4, 0, 1. Looping backwards from 0 takes two: 4, 3. The carried
    // remainder shows at 1.5 intervals per tick: two ticks make 3 steps, where dropping the half
    // each time would make 2.
    const std::vector<Case> cases = {
        {"forwards once stops on the last frame", [](FrameAnimation& a) { a.Play(false); },
         kSixteenth, 10, 4, false},
        {"backwards from the last stops on the first",
         [](FrameAnimation& a) {
             // PlayReversed runs from the current frame, so the jump to the last frame has to come
             // first.
             a.GotoLastFrame();
             a.PlayReversed();
         },
         kSixteenth, 10, 0, false},
        {"three intervals in one tick advance three frames",
         [](FrameAnimation& a) { a.Play(false); }, 3 * kSixteenth, 1, 3, true},
        {"a stop part-way through a long tick ends the steps",
         [](FrameAnimation& a) { a.Play(false); }, 3 * kSixteenth, 2, 4, false},
        {"looping forwards wraps to the first frame", [](FrameAnimation& a) { a.Play(true); },
         3 * kSixteenth, 2, 1, true},
        {"looping backwards wraps to the last frame",
         [](FrameAnimation& a) {
             // Play(true) turns looping on; PlayReversed takes no loop flag, so it must keep this
             // one while it flips the direction.
             a.Play(true);
             a.PlayReversed();
         },
         kSixteenth, 2, 3, true},
        {"the remainder of a frame carries over", [](FrameAnimation& a) { a.Play(false); },
         1.5 * kSixteenth, 2, 3, true},
        {"stopped does not move", [](FrameAnimation& a) { a.JumpToFrame(2); }, kSixteenth, 3, 2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one animation, so each is first stopped and rewound. The rewind comes
        // before c.start because some cases jump to a frame of their own.
        anim->Stop();
        anim->GotoFirstFrame();
        c.start(*anim);
        for (int i = 0; i < c.ticks; ++i)
            e.loop.Step(c.frameTime);
        EXPECT_EQ(anim->curFrame, c.frame);
        EXPECT_EQ(anim->isPlaying, c.playing);
        EXPECT_EQ(Shown(), "f" + std::to_string(c.frame));
    }
}

// An index outside 0 to 4 is limited to the nearest end. No tick is run here, so the sprite has to
// change within the jump itself.
TEST_F(FrameAnimationTest, JumpsAreLimitedToTheFrames) {
    anim->JumpToFrame(9);
    EXPECT_EQ(anim->curFrame, 4);
    EXPECT_EQ(Shown(), "f4");
    anim->JumpToFrame(-3);
    EXPECT_EQ(anim->curFrame, 0);
    EXPECT_EQ(Shown(), "f0");
}

TEST(FrameAnimationEdgeTest, NoFramesOrNoIntervalDoNotFail) {
    TestSupport::TestEngine e;
    SceneObject* o = SceneObject::Create("Empty");
    auto* renderer = o->AddComponent<SpriteRenderer>();
    auto* anim = o->AddComponent<FrameAnimation>();
    // With an empty sprite list, size minus one would be -1; the frame index has to stay at 0 and
    // the renderer has to stay without a sprite.
    anim->Play(true);
    anim->GotoLastFrame();
    e.Step(3);
    EXPECT_EQ(renderer->sprite(), nullptr);
    EXPECT_EQ(anim->curFrame, 0);

    anim->assets.sprites = {std::make_shared<Sprite>(), std::make_shared<Sprite>()};
    anim->interval = 0.0f;  // one frame per tick rather than endless steps
    anim->Play(true);
    e.Step();
    EXPECT_EQ(anim->curFrame, 1);
    e.Step();
    EXPECT_EQ(anim->curFrame, 0);
}

// From x = 0 at speed 1 between -5 and 5; heights between -2 and 2.
HorizontalMoveObject* Drifter(float speed) {
    SceneObject* o = SceneObject::Create("Cloud");
    // Start height 1 and depth 3 differ from zero and from the limits, so a redrawn height and an
    // untouched depth can both be recognised after a wrap.
    o->transform()->SetLocalPosition({0, 1, 3});
    auto* m = o->AddComponent<HorizontalMoveObject>();
    m->speed = speed;
    m->minX = -5;
    m->maxX = 5;
    m->minY = -2;
    m->maxY = 2;
    return m;
}

// A wrap happens only beyond the limit, not on it. At speed 1, twenty quarter-second steps reach
// exactly 5 and stay there; the next would give 5.25, so x becomes -5. The overshoot is dropped,
// and the following step gives -4.75. Speed -1 mirrors this.
TEST(HorizontalMoveObjectTest, WrapsAtEitherEndAtANewHeight) {
    struct Case {
        float speed;
        float lastX;  // where it is at 5 seconds
        float wrapX;  // where it comes back
    };
    for (const Case& c : {Case{1, 5, -5}, Case{-1, -5, 5}}) {
        SCOPED_TRACE(c.speed);
        Random::SeedShared(11);
        TestSupport::TestEngine e;
        auto* m = Drifter(c.speed);
        for (int i = 0; i < 20; ++i)
            e.loop.Step(0.25);
        Vec3 p = m->transform()->localPosition();
        EXPECT_EQ(p, Vec3(c.lastX, 1, 3)) << "at the end, not yet beyond it";
        e.loop.Step(0.25);
        p = m->transform()->localPosition();
        EXPECT_EQ(p.x, c.wrapX);
        EXPECT_NE(p.y, 1.0f);
        EXPECT_GE(p.y, -2.0f);
        EXPECT_LE(p.y, 2.0f);
        EXPECT_EQ(p.z, 3.0f);
        e.loop.Step(0.25);
        EXPECT_EQ(m->transform()->localPosition().x, c.wrapX + 0.25f * c.speed);
    }
}

TEST(HorizontalMoveObjectTest, RandomSpeedIsDrawnAtStartAndOnEachWrap) {
    Random::SeedShared(5);
    TestSupport::TestEngine e;
    // The speed of 0 is a placeholder that the draw at start must replace; if it stayed, the first
    // range check would fail.
    auto* m = Drifter(0);
    m->randomSpeed = true;
    m->minSpeed = 20;
    m->maxSpeed = 30;
    e.Step();
    float first = m->speed;
    EXPECT_GE(first, 20.0f);
    EXPECT_LE(first, 30.0f);
    e.loop.Step(0.25);  // at least 5 units: past the end
    EXPECT_NE(m->speed, first);
    EXPECT_GE(m->speed, 20.0f);
    EXPECT_LE(m->speed, 30.0f);
}

// The upward twin of the horizontal test: speed 2 gains 0.5 per step, so two steps end exactly on
// maxY = 1 without wrapping. The third would reach 1.5 and puts y back to -3 with x drawn again
// between -1 and 1.
TEST(VerticalMoveObjectTest, WrapsToTheBottomAtANewX) {
    Random::SeedShared(2);
    TestSupport::TestEngine e;
    SceneObject* o = SceneObject::Create("Bubble");
    o->transform()->SetLocalPosition({0.5f, 0, 0});
    auto* m = o->AddComponent<VerticalMoveObject>();
    m->speed = 2;
    m->minX = -1;
    m->maxX = 1;
    m->minY = -3;
    m->maxY = 1;
    for (int i = 0; i < 2; ++i)
        e.loop.Step(0.25);
    EXPECT_EQ(o->transform()->localPosition(), Vec3(0.5f, 1, 0));
    e.loop.Step(0.25);
    Vec3 p = o->transform()->localPosition();
    EXPECT_EQ(p.y, -3.0f);
    EXPECT_NE(p.x, 0.5f);
    EXPECT_GE(p.x, -1.0f);
    EXPECT_LE(p.x, 1.0f);
}

TEST(LocalMoveObjectTest, PingPongsOneWayPerSecond) {
    struct Case {
        LocalMoveObject::MoveType axis;
        float preset;
        std::vector<float> values;  // after each quarter second
    };
    // The timer runs in seconds and is folded back and forth between 0 and 1, then scaled onto
    // minVal to maxVal. From 0, a quarter second gives 2 + 0.25 x 4 = 3. From a preset of 1 it is
    // already at the top, so 1.25 folds to 0.75 and gives 5.
    const std::vector<Case> cases = {
        {LocalMoveObject::MoveType::X, 0, {3, 4, 5, 6, 5, 4, 3, 2, 3}},
        {LocalMoveObject::MoveType::Y, 0, {3, 4, 5, 6, 5, 4, 3, 2, 3}},
        {LocalMoveObject::MoveType::X, 1, {5, 4, 3, 2, 3, 4, 5, 6, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.axis) << " from " << c.preset);
        TestSupport::TestEngine e;
        SceneObject* o = SceneObject::Create("Fish");
        o->transform()->SetLocalPosition({7, 8, 9});
        auto* m = o->AddComponent<LocalMoveObject>();
        m->moveType = c.axis;
        m->minVal = 2;
        m->maxVal = 6;
        m->timer = c.preset;
        for (float v : c.values) {
            e.loop.Step(0.25);
            // Just the chosen axis is driven; the other two must keep the values 7, 8 or 9 they
            // started with.
            Vec3 want = c.axis == LocalMoveObject::MoveType::X ? Vec3(v, 8, 9) : Vec3(7, v, 9);
            EXPECT_EQ(o->transform()->localPosition(), want);
        }
    }
}

TEST(FloatObjectTest, BobsAroundItsStartingPoint) {
    struct Case {
        FloatObject::FloatType type;
        std::vector<float> dy;  // after each quarter second, speed 1, height 2
    };
    const float s = 2.0f;
    // Normal goes up by the full height and back once per second, so half a second gives 2 and a
    // whole one 0. Sine takes elapsed seconds as radians: after 0.25 s the offset is 2 x
    // sin(0.25), about 0.495.
    const std::vector<Case> cases = {
        {FloatObject::FloatType::Normal, {1, 2, 1, 0, 1}},
        {FloatObject::FloatType::Sine,
         {s * std::sin(0.25f), s * std::sin(0.5f), s * std::sin(0.75f), s * std::sin(1.0f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TestSupport::TestEngine e;
        SceneObject* o = SceneObject::Create("Boat");
        o->transform()->SetLocalPosition({1, 3, 2});
        auto* f = o->AddComponent<FloatObject>();
        f->floatType = c.type;
        f->height = 2;
        f->speed = 1;
        for (float dy : c.dy) {
            e.loop.Step(0.25);
            Vec3 p = o->transform()->localPosition();
            EXPECT_EQ(p.x, 1.0f);
            EXPECT_NEAR(p.y, 3.0f + dy, 1e-5f);
            EXPECT_EQ(p.z, 2.0f);
        }
    }
}

TEST(RotateObjectTest, SpinsOrSwings) {
    struct Case {
        RotateObject::RotateType type;
        bool left;
        float speed;
        float degreesAfterHalfASecond;
    };
    // Normal turns at speed degrees per second: 90 x 0.5 = 45. Range swings by range x sin(speed x
    // time): 30 x sin(0.5) is about 14.4. isLeft flips the sign in both, and the angle is expected
    // as -45, not 315.
    const std::vector<Case> cases = {
        {RotateObject::RotateType::Normal, false, 90, 45},
        {RotateObject::RotateType::Normal, true, 90, -45},
        {RotateObject::RotateType::Range, false, 1, 30 * std::sin(0.5f)},
        {RotateObject::RotateType::Range, true, 1, -30 * std::sin(0.5f)},
    };
    for (const Case& c : cases) {
        TestSupport::TestEngine e;
        SceneObject* parent = SceneObject::Create("Wheel");
        // The parent's 10 degrees make local and world angles differ: 45 written as a local angle
        // would read as 55 in the world.
        parent->transform()->SetLocalEulerAngles({0, 0, 10});
        SceneObject* o = SceneObject::Create("Spoke", parent->transform());
        auto* r = o->AddComponent<RotateObject>();
        r->type = c.type;
        r->isLeft = c.left;
        r->speed = c.speed;
        r->range = 30;
        e.loop.Step(0.25);
        e.loop.Step(0.25);
        // The world rotation is set, whatever the parent's turn.
        EXPECT_NEAR(o->transform()->eulerAngles().z, c.degreesAfterHalfASecond, 1e-4f);
    }
}

TEST(LineTest, FollowsBothEndsInWorldSpace) {
    TestSupport::TestEngine e;
    SceneObject* a = SceneObject::Create("A");
    SceneObject* holder = SceneObject::Create("Holder");
    // The holder's offset separates local from world space: B sits at local x 1, so its line point
    // must be at 10 + 1 = 11.
    holder->transform()->SetLocalPosition({10, 0, 0});
    SceneObject* b = SceneObject::Create("B", holder->transform());
    b->transform()->SetLocalPosition({1, 2, 0});
    auto* line = SceneObject::Create("Line")->AddComponent<Line>();
    line->point1 = a->transform();
    // The point count and both widths are set even while point2 is still empty; they do not wait
    // for a complete pair of ends.
    e.Step();
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->startWidth(), 0.04f);
    EXPECT_EQ(line->endWidth(), 0.04f);
    EXPECT_EQ(line->positions()[1], Vec3()) << "one end missing: nothing moves";

    line->point2 = b->transform();
    a->transform()->SetLocalPosition({-1, -1, 0});
    e.Step();
    EXPECT_EQ(line->positions()[0], Vec3(-1, -1, 0));
    EXPECT_EQ(line->positions()[1], Vec3(11, 2, 0));

    // The test leaves line->point2 as it is, so the line has to notice by itself that this end has
    // gone.
    e.scene.Destroy(b);
    e.Step(2);  // a destroyed end leaves the line where it was
    EXPECT_EQ(line->positions()[1], Vec3(11, 2, 0));
}

}  // namespace
