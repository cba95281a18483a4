/*
 * Drives single animation components frame by frame and compares the pose of their scene object
 * with values worked out by hand. The fixture supplies an engine and an offset parent; the tests
 * hang objects below it, add a component, run one frame so that it captures its rest pose, and
 * then alternate IsPlaying with a counted number of frames. Cyclic components have to finish a
 * 128-frame cycle after being switched off, while movers stop where they are and need InitAnim to
 * go back. The clock follows the device time instead and needs InitAnim before it turns its hands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AnimScene.h"

namespace ViewAnimTest {
namespace {

// An object "Obj" under an offset parent, so world and local values differ by a known amount.
class AnimComponents : public ::testing::Test {
  protected:
    // With these two offsets Obj stands at world (1.5, 1.5, 0) while its local position is (0.5,
    // -0.5, 0). A component that works in the wrong space is then off by 1 in x or 2 in y, far
    // more than the tolerances used below.
    static constexpr Vec3 kParentAt{1.0f, 2.0f, 0.0f};
    static constexpr Vec3 kObjAt{0.5f, -0.5f, 0.0f};

    // Members are initialised before this body runs, so the engine e already exists when the scene
    // objects are created.
    AnimComponents() {
        parent = SceneObject::Create("Parent");
        parent->transform()->SetLocalPosition(kParentAt);
        obj = SceneObject::Create("Obj", parent->transform());
        obj->transform()->SetLocalPosition(kObjAt);
    }
    Transform* t() const { return obj->transform(); }

    TestSupport::TestEngine e;
    // Plain pointers that the fixture never deletes; they are of use only as long as the engine
    // above is alive.
    SceneObject* parent;
    SceneObject* obj;
};

// A cyclic component and the value of its object it drives.
struct CyclicCase {
    const char* name;
    // Adds the component, sets its parameters and returns it as the base type, so one test body
    // can drive all kinds through IsPlaying and curLoopPlaying.
    std::function<BaseAnimObject*(SceneObject*)> add;
    std::function<float(Transform*)> pose;
    // Compared with EXPECT_EQ once a cycle has ended, so a component has to write the rest value
    // itself back; the last value of its sine, off by a rounding error, would fail.
    float rest;
    float quarter;  // the pose half a second into a cycle
};

// Each speed is pi, so the wave is sin(pi * t) and one full turn takes 2 s, or 128 frames. Half a
// second in, the sine is 1 and the pose is rest plus the whole range: a float goes from world y
// 1.5 to 1.6 and a pulse from 0.8 to 0.8 + 0.2 = 1.0. A new row needs a period of 2 s too, or its
// quarter value will not fit the frame counts of the tests.
std::vector<CyclicCase> CyclicCases() {
    // Returns a function that adds the component later, so dir has to be captured by value; a
    // reference to the parameter would dangle once this lambda has returned.
    auto floating = [](FloatAnimObject::Direction dir) {
        return [dir](SceneObject* o) {
            auto* a = o->AddComponent<FloatAnimObject>();
            a->speed = kPi;
            a->range = 0.1f;
            a->dir = dir;
            return a;
        };
    };
    auto scaling = [](ScaleAnimObject::Type type) {
        return [type](SceneObject* o) {
            auto* a = o->AddComponent<ScaleAnimObject>();
            a->type = type;
            a->originalScale = 0.8f;
            a->speed = kPi;
            a->range = 0.2f;
            return a;
        };
    };
    auto rocking = [](bool isLeft) {
        return [isLeft](SceneObject* o) {
            auto* a = o->AddComponent<RotateAnimObject>();
            a->type = RotateAnimObject::Type::PingPong;
            a->speed = kPi;
            a->rotateAngle = 8.0f;
            // isLeft flips the sign of the first swing: false starts towards +8 degrees, true
            // towards -8. The angles are compared signed, so a getter that wrapped them to 352
            // would break the clockwise row.
            a->isLeft = isLeft;
            return a;
        };
    };
    auto worldY = [](Transform* t) { return t->position().y; };
    auto rotZ = [](Transform* t) { return t->localEulerAngles().z; };
    // Both scale axes are read for each pulse type, because the idle axis is set to originalScale
    // as well: a pulse in x holds y at 0.8, not at 1.
    auto scaleX = [](Transform* t) { return t->localScale().x; };
    auto scaleY = [](Transform* t) { return t->localScale().y; };
    return {
        {"float up", floating(FloatAnimObject::Direction::Up), worldY, 1.5f, 1.6f},
        {"float down", floating(FloatAnimObject::Direction::Down), worldY, 1.5f, 1.4f},
        {"rock anticlockwise", rocking(false), rotZ, 0.0f, 8.0f},
        {"rock clockwise", rocking(true), rotZ, 0.0f, -8.0f},
        {"pulse xy, x", scaling(ScaleAnimObject::Type::XY), scaleX, 0.8f, 1.0f},
        {"pulse xy, y", scaling(ScaleAnimObject::Type::XY), scaleY, 0.8f, 1.0f},
        {"pulse x", scaling(ScaleAnimObject::Type::X), scaleX, 0.8f, 1.0f},
        {"pulse x leaves y", scaling(ScaleAnimObject::Type::X), scaleY, 0.8f, 0.8f},
        {"pulse y", scaling(ScaleAnimObject::Type::Y), scaleY, 0.8f, 1.0f},
        {"pulse y leaves x", scaling(ScaleAnimObject::Type::Y), scaleX, 0.8f, 0.8f},
    };
}

// Frames are counted from the switching on: 32 to the top of the wave, 8 more before switching off
// at 40, then 87 to reach frame 127 and one last to reach 128. Checking both sides of that last
// frame pins the end of the cycle to exactly one frame.
TEST_F(AnimComponents, CyclicOnesFinishTheirCycleWhenSwitchedOffAndRestExactly) {
    for (const auto& c : CyclicCases()) {
        SCOPED_TRACE(c.name);
        SceneObject* o = SceneObject::Create(c.name, parent->transform());
        o->transform()->SetLocalPosition(kObjAt);
        BaseAnimObject* a = c.add(o);
        // One frame while still switched off lets the component capture its rest pose before
        // anything moves.
        Frames(e, 1);
        EXPECT_FLOAT_EQ(c.pose(o->transform()), c.rest) << "first enabled, at rest";
        a->IsPlaying(true);
        Frames(e, 32);
        EXPECT_NEAR(c.pose(o->transform()), c.quarter, 1e-5);
        Frames(e, 8);
        a->IsPlaying(false);
        // Switching off only asks for a stop. isPlaying goes down at once, but curLoopPlaying
        // stays up until the running cycle is complete.
        EXPECT_TRUE(a->curLoopPlaying());
        Frames(e, kCycleFrames - 40 - 1);
        EXPECT_TRUE(a->curLoopPlaying()) << "still in its cycle one frame before the end";
        Frames(e, 1);
        EXPECT_FALSE(a->curLoopPlaying());
        EXPECT_EQ(c.pose(o->transform()), c.rest) << "exactly at rest at the cycle's end";
        // After the cycle has ended nothing may start another one, so 50 further frames have to
        // leave the pose untouched.
        Frames(e, 50);
        EXPECT_EQ(c.pose(o->transform()), c.rest);
    }
}

// A cycle already under way must not restart when the switch goes back on. In the first case that
// happens at frame 40 + 30 = 70, and the fresh first frame comes 128 - 70 + 1 = 59 frames later,
// at frame 129. In the second, frame 140 is past the end of the cycle, so the very next frame is
// the first of a new one.
TEST_F(AnimComponents, SwitchingOnAgainCarriesOnOrStartsAFreshCycle) {
    struct Case {
        const char* name;
        int offAt;  // frames into the first cycle
        int onAt;   // frames after that
        // Frames after switching on again until the pose is that of a fresh cycle's first frame.
        int freshAfter;
    };
    const std::vector<Case> cases = {
        {"on again before rest carries on into the next cycle", 40, 30, kCycleFrames - 70 + 1},
        {"on again after rest starts at once", 40, 100, 1},
    };
    for (const auto& c : cases) {
        for (const auto& k : CyclicCases()) {
            SCOPED_TRACE(std::string(c.name) + ", " + k.name);
            SceneObject* o = SceneObject::Create(k.name, parent->transform());
            o->transform()->SetLocalPosition(kObjAt);
            BaseAnimObject* a = k.add(o);
            Frames(e, 1);
            a->IsPlaying(true);
            Frames(e, 1);
            // Recorded from the component's own first playing frame, so the comparison below needs
            // no formula for one step of the wave.
            float firstFrame = k.pose(o->transform());
            Frames(e, c.offAt - 1);
            a->IsPlaying(false);
            Frames(e, c.onAt);
            a->IsPlaying(true);
            EXPECT_TRUE(a->curLoopPlaying());
            Frames(e, c.freshAfter);
            EXPECT_NEAR(k.pose(o->transform()), firstFrame, 1e-5);
            // One frame of the new cycle has already run, so 31 more make 32, the quarter turn.
            Frames(e, 31);
            EXPECT_NEAR(k.pose(o->transform()), k.quarter, 1e-5) << "and it keeps cycling";
        }
    }
}

// Movers stop where they are when switched off, and InitAnim puts them back.
struct MoverCase {
    const char* name;
    std::function<BaseAnimObject*(SceneObject*)> add;
    // Returns all values the mover may change, so that InitAnim is held to restoring each of them,
    // the mirrored x scale of the horizontal mover included.
    std::function<std::vector<float>(SceneObject*)> pose;
    // The spin reads the switch after its step, so it takes one more.
    int stepsAfterOff = 0;
};

// In 40 frames, 0.625 s, the horizontal mover covers 0.3125 units, the vertical one 0.1875, the
// spin 112.5 degrees and the scroller 0.625 units. None reaches an end in that time, so the pose
// is sure to differ from rest and no turn or wrap blurs the result.
TEST_F(AnimComponents, MoversStopOnTheSpotAndInitAnimPutsThemBack) {
    auto tileXs = [](SceneObject* o) {
        std::vector<float> xs;
        for (int i = 0; i < o->childCount(); ++i)
            xs.push_back(o->GetChild(i)->transform()->position().x);
        // The tiles are read in child order, not in the scroller's own order, so each index stands
        // for the same tile throughout.
        return xs;
    };
    const std::vector<MoverCase> cases = {
        {"horizontal, world",
         [](SceneObject* o) {
             auto* a = o->AddComponent<HorizontalMoveAnimObject>();
             a->speed = 0.5f;
             a->minX = 0.0f;
             a->maxX = 5.0f;
             a->isMoveLeft = true;
             return a;
         },
         [](SceneObject* o) {
             Transform* t = o->transform();
             return std::vector<float>{t->position().x, t->position().y, t->localScale().x};
         }},
        {"vertical, local",
         [](SceneObject* o) {
             auto* a = o->AddComponent<VerticalMoveAnimObject>();
             a->type = VerticalMoveAnimObject::Type::Local;
             a->speed = 0.3f;
             a->minY = -1.0f;
             a->maxY = 0.0f;
             a->isMoveUp = true;
             return a;
         },
         [](SceneObject* o) {
             Transform* t = o->transform();
             return std::vector<float>{t->localPosition().x, t->localPosition().y};
         }},
        {"spin",
         [](SceneObject* o) {
             auto* a = o->AddComponent<RotateAnimObject>();
             a->type = RotateAnimObject::Type::Normal;
             a->speed = 180.0f;
             a->isLeft = true;
             return a;
         },
         [](SceneObject* o) { return std::vector<float>{o->transform()->localEulerAngles().z}; },
         1},
        {"scroller",
         [](SceneObject* o) {
             for (int i = 0; i < 3; ++i)
                 SceneObject::Create("Tile", o->transform())
                     ->transform()
                     ->SetLocalPosition({2.0f * static_cast<float>(i), 0.0f, 0.0f});
             auto* a = o->AddComponent<LoopMoveAnimObject>();
             a->type = LoopMoveAnimObject::Type::MoveLeft;
             a->speed = 1.0f;
             // Far out of reach for the 40 frames, so no tile is sent to the back here.
             a->endX = -10.0f;
             a->gapX = 2.0f;
             return a;
         },
         tileXs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = SceneObject::Create(c.name, parent->transform());
        o->transform()->SetLocalPosition(kObjAt);
        BaseAnimObject* a = c.add(o);
        Frames(e, 1);
        const std::vector<float> rest = c.pose(o);
        a->IsPlaying(true);
        Frames(e, 40);
        const std::vector<float> moved = c.pose(o);
        EXPECT_NE(moved, rest);
        a->IsPlaying(false);
        Frames(e, c.stepsAfterOff);
        const std::vector<float> stopped = c.pose(o);
        // For the movers no frame has run since the switch, so both poses match, and the frame
        // after this is what shows the stop. The spin has taken its one extra step, so its pose
        // has to differ.
        EXPECT_EQ(stopped == moved, c.stepsAfterOff == 0);
        Frames(e, 1);
        EXPECT_EQ(c.pose(o), stopped) << "stopped on the spot";
        Frames(e, kCycleFrames);
        EXPECT_EQ(c.pose(o), stopped);
        a->InitAnim();
        // Read without running a frame, since InitAnim has to put the values back by itself.
        std::vector<float> back = c.pose(o);
        ASSERT_EQ(back.size(), rest.size());
        for (std::size_t i = 0; i < rest.size(); ++i)
            EXPECT_NEAR(back[i], rest[i], 1e-5) << "value " << i;
        Frames(e, 5);
        EXPECT_EQ(c.pose(o), back) << "and stays there, switched off";
    }
}

TEST_F(AnimComponents, ToAndFroTurnsExactlyAtItsEnds) {
    struct Case {
        const char* name;
        bool horizontal;
        bool local;
    };
    const std::vector<Case> cases = {
        {"horizontal, world", true, false},
        {"horizontal, local", true, true},
        {"vertical, world", false, false},
        {"vertical, local", false, true},
    };
    // 0.7 units per second in 1/64 s steps never lands on an end by itself.
    constexpr float kMin = 2.5f, kMax = 3.5f, kSpeed = 0.7f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = SceneObject::Create(c.name, parent->transform());
        o->transform()->SetLocalScale({1.5f, 1.0f, 1.0f});
        // Subtracted from the start so that the coordinate the mover works in is 3.0 in both
        // spaces: a world mover gets local x 3 - 1 = 2 or local y 3 - 2 = 1.
        Vec3 parentOffset = c.local ? Vec3{} : kParentAt;
        float start = 3.0f;
        BaseAnimObject* a;
        std::function<float()> at;
        std::function<bool()> decreasing;
        if (c.horizontal) {
            auto* h = o->AddComponent<HorizontalMoveAnimObject>();
            h->type = c.local ? HorizontalMoveAnimObject::Type::Local
                              : HorizontalMoveAnimObject::Type::World;
            h->speed = kSpeed;
            h->minX = kMin;
            h->maxX = kMax;
            h->isMoveLeft = true;
            o->transform()->SetLocalPosition({start - parentOffset.x, 0.0f, 0.0f});
            at = [o, &c] {
                // The reader follows the space of the mover. It holds c by reference, which is
                // fine because it is not used beyond this pass of the loop.
                return c.local ? o->transform()->localPosition().x : o->transform()->position().x;
            };
            decreasing = [h] { return h->isMoveLeft; };
            a = h;
        } else {
            auto* v = o->AddComponent<VerticalMoveAnimObject>();
            v->type =
                c.local ? VerticalMoveAnimObject::Type::Local : VerticalMoveAnimObject::Type::World;
            v->speed = kSpeed;
            v->minY = kMin;
            v->maxY = kMax;
            v->isMoveUp = false;
            o->transform()->SetLocalPosition({0.0f, start - parentOffset.y, 0.0f});
            at = [o, &c] {
                return c.local ? o->transform()->localPosition().y : o->transform()->position().y;
            };
            decreasing = [v] { return !v->isMoveUp; };
            a = v;
        }
        Frames(e, 1);
        // Starting from 1.5 instead of 1 shows that facing left flips the sign of the scale and
        // keeps its size.
        EXPECT_EQ(o->transform()->localScale().x, c.horizontal ? -1.5f : 1.5f)
            << "mirrored to face left only when moving in x";
        a->IsPlaying(true);
        float lowest = start, highest = start;
        int turns = 0;
        bool wasDecreasing = decreasing();
        for (int i = 0; i < 64 * 6; ++i) {
            Frames(e, 1);
            float now = at();
            lowest = std::min(lowest, now);
            highest = std::max(highest, now);
            if (decreasing() != wasDecreasing) {
                ++turns;
                // The flag flips in the same frame in which the end is reached, so the position in
                // that frame must equal the end exactly, not merely be close to it.
                EXPECT_EQ(now, wasDecreasing ? kMin : kMax) << "turned at the end, frame " << i;
                wasDecreasing = decreasing();
            }
            if (c.horizontal) {
                EXPECT_EQ(o->transform()->localScale().x, decreasing() ? -1.5f : 1.5f);
            }
        }
        EXPECT_GE(turns, 3);
        // Exact equality over all frames rules out an overshoot that is corrected a frame later.
        EXPECT_EQ(lowest, kMin);
        EXPECT_EQ(highest, kMax);
    }
}

TEST_F(AnimComponents, ScrollerKeepsItsTilesSpacedAndSendsTheLeaderToTheBack) {
    struct Case {
        const char* name;
        LoopMoveAnimObject::Type type;
        float dir;
        float endX;
    };
    const std::vector<Case> cases = {
        {"left", LoopMoveAnimObject::Type::MoveLeft, -1.0f, 0.0f},
        {"right", LoopMoveAnimObject::Type::MoveRight, 1.0f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* row = SceneObject::Create(c.name, parent->transform());
        // Moving left the gap is +2 and the tiles stand at world x 1, 3 and 5; moving right it is
        // -2 and they stand at 1, -1 and -3. Either way the first tile leads and has one unit to
        // go to endX.
        const float gap = -c.dir * 2.0f;  // the row trails behind its leader
        std::vector<Transform*> made;
        for (int i = 0; i < 3; ++i) {
            SceneObject* tile = SceneObject::Create("Tile" + std::to_string(i), row->transform());
            tile->transform()->SetLocalPosition({gap * static_cast<float>(i), 0.0f, 0.0f});
            made.push_back(tile->transform());
        }
        auto* a = row->AddComponent<LoopMoveAnimObject>();
        a->type = c.type;
        a->speed = 1.0f;
        a->startX = 99.0f;  // not part of the motion
        a->endX = c.endX;
        a->gapX = gap;
        Frames(e, 1);
        const float x0 = kParentAt.x;  // world x of the first tile
        EXPECT_FLOAT_EQ(a->originalX(), x0);
        a->IsPlaying(true);
        // One unit to go: 64 frames of 1/64 s at 1 unit per second.
        Frames(e, 63);
        EXPECT_EQ(a->tiles().front().Get(), made[0]);
        Frames(e, 1);
        // The leader is taken to the back of the list in this frame but still stands at endX; its
        // new place shows in the next frame.
        EXPECT_FLOAT_EQ(made[0]->position().x, c.endX);
        ASSERT_EQ(a->tiles().size(), 3u);
        EXPECT_EQ(a->tiles()[0].Get(), made[1]) << "the leader went to the back";
        EXPECT_EQ(a->tiles()[2].Get(), made[0]);
        Frames(e, 1);
        float lead = made[1]->position().x;
        // The second tile stood one gap behind endX and has moved one more step. Moving left that
        // is 0 + 2 - 1/64 = 1.984375, with the others at 3.984375 and 5.984375.
        EXPECT_NEAR(lead, c.endX + gap + c.dir / 64.0f, 1e-5);
        EXPECT_NEAR(made[2]->position().x, lead + gap, 1e-5);
        EXPECT_NEAR(made[0]->position().x, lead + 2.0f * gap, 1e-5) << "behind the row now";
        // InitAnim puts the row back at its start in the order it has now.
        a->InitAnim();
        EXPECT_NEAR(made[1]->position().x, x0, 1e-5);
        EXPECT_NEAR(made[2]->position().x, x0 + gap, 1e-5);
        EXPECT_NEAR(made[0]->position().x, x0 + 2.0f * gap, 1e-5);
    }
}

// With no tiles the scroller still counts as initialised, and neither 200 playing frames nor
// InitAnim may move the object that carries it.
TEST_F(AnimComponents, ScrollerWithoutChildrenDoesNothing) {
    auto* a = obj->AddComponent<LoopMoveAnimObject>();
    a->gapX = 2.0f;
    a->endX = -1.0f;
    Frames(e, 1);
    EXPECT_TRUE(a->isInit());
    EXPECT_TRUE(a->tiles().empty());
    a->IsPlaying(true);
    Frames(e, 200);
    a->InitAnim();
    Frames(e, 1);
    EXPECT_EQ(t()->localPosition(), kObjAt);
}

TEST_F(AnimComponents, ScrollerCarriesOnWhenATileIsDestroyed) {
    std::vector<Transform*> made;
    for (int i = 0; i < 3; ++i) {
        SceneObject* tile = SceneObject::Create("Tile", obj->transform());
        tile->transform()->SetLocalPosition({2.0f * static_cast<float>(i), 0.0f, 0.0f});
        made.push_back(tile->transform());
    }
    auto* a = obj->AddComponent<LoopMoveAnimObject>();
    a->type = LoopMoveAnimObject::Type::MoveLeft;
    a->gapX = 2.0f;
    // So far away that no tile is sent to the back during the test; a change in the list can only
    // come from the destroyed tile.
    a->endX = -20.0f;
    Frames(e, 1);
    a->IsPlaying(true);
    // made[0] must not be used after this. No frame has run since switching on, so x below is
    // still the starting place of the second tile.
    e.scene.DestroyImmediate(made[0]->sceneObject());
    float x = made[1]->position().x;
    Frames(e, 1);
    ASSERT_EQ(a->tiles().size(), 2u);
    // The remaining tiles go on from where they stand. Closing the gap left by the old leader
    // would show up here as a jump of 2 units. The speed is left at its default, which has to be 1
    // for this step.
    EXPECT_NEAR(made[1]->position().x, x - 1.0f / 64.0f, 1e-5);
    EXPECT_NEAR(made[2]->position().x, made[1]->position().x + 2.0f, 1e-5);
}

// Angles are negative because the hands turn clockwise. At 15:30 the hour is 15 - 12 = 3, so its
// hand is at -360 * 3.5 / 12 = -105 degrees, and the minute hand at -360 * 0.5 = -180.
TEST_F(AnimComponents, ClockShowsTheLocalTimeAndKeepsItWhileSwitchedOff) {
    FixedClock clock(15, 30, 0);
    const char* hands[] = {"Hour", "Minute", "Second"};
    for (const char* h : hands)
        SceneObject::Create(h, t());
    auto* c = obj->AddComponent<ClockAnimObject>();
    auto angle = [&](const char* hand) { return t()->Find(hand)->localEulerAngles().z; };
    Frames(e, 2);
    EXPECT_EQ(angle("Minute"), 0.0f) << "nothing moves before InitAnim found the hands";
    EXPECT_EQ(c->curMinute(), -1);

    c->InitAnim();
    EXPECT_FALSE(c->isPlaying());
    Frames(e, 1);
    EXPECT_FLOAT_EQ(c->hourAngle(), 3.5f / 12.0f);
    EXPECT_FLOAT_EQ(c->minuteAngle(), 0.5f);
    EXPECT_FLOAT_EQ(angle("Hour"), -105.0f);
    EXPECT_FLOAT_EQ(angle("Minute"), -180.0f);
    EXPECT_FLOAT_EQ(angle("Second"), 0.0f);
    EXPECT_EQ(c->curHour(), 3);

    clock.Set(15, 30, 20);
    Frames(e, 1);
    EXPECT_FLOAT_EQ(angle("Second"), -120.0f) << "the second hand moves, switched off";
    // The hour hand is worked out from hours and minutes alone. Twenty seconds would otherwise
    // turn it by a further 0.17 degrees and fail this comparison.
    EXPECT_FLOAT_EQ(angle("Hour"), -105.0f);

    clock.Set(0, 45, 59);
    Frames(e, 1);
    EXPECT_FLOAT_EQ(angle("Hour"), -360.0f * 0.75f / 12.0f) << "midnight is 0 on the dial";
    // Likewise 59 seconds do not creep into the minute hand, which stands at exactly 45 / 60 of a
    // turn.
    EXPECT_FLOAT_EQ(angle("Minute"), -270.0f);
    EXPECT_FLOAT_EQ(angle("Second"), -354.0f);
}

TEST_F(AnimComponents, ClockWithoutSomeHandsTurnsTheOthers) {
    FixedClock clock(9, 15, 30);
    SceneObject::Create("Minute", t());
    auto* c = obj->AddComponent<ClockAnimObject>();
    c->InitAnim();
    Frames(e, 1);
    EXPECT_FLOAT_EQ(t()->Find("Minute")->localEulerAngles().z, -90.0f);
    // The hour value is still worked out without an Hour hand to show it: 9 + 15 / 60 = 9.25.
    EXPECT_FLOAT_EQ(c->hourAngle(), 9.25f / 12.0f);
}

// The rest pose is taken in the first active frame, not when the component is added. The object is
// moved in between, and the originals have to be the later place: world y 2 + 0.25 and world x 1 +
// 0.75.
TEST_F(AnimComponents, OnAnInactiveObjectNothingIsCapturedUntilItIsActive) {
    obj->SetActive(false);
    auto* f = obj->AddComponent<FloatAnimObject>();
    f->speed = kPi;
    f->range = 0.1f;
    auto* h = obj->AddComponent<HorizontalMoveAnimObject>();
    h->isMoveLeft = true;
    Frames(e, 3);
    f->InitAnim();
    h->InitAnim();
    EXPECT_FALSE(f->isInit());
    EXPECT_FALSE(h->isInit());
    EXPECT_EQ(t()->localPosition(), kObjAt) << "InitAnim only resets the switches";
    EXPECT_EQ(t()->localScale().x, 1.0f);

    t()->SetLocalPosition({0.75f, 0.25f, 0.0f});
    obj->SetActive(true);
    Frames(e, 1);
    EXPECT_TRUE(f->isInit());
    EXPECT_FLOAT_EQ(f->originalY(), kParentAt.y + 0.25f);
    EXPECT_FLOAT_EQ(h->originalX(), kParentAt.x + 0.75f);
    EXPECT_EQ(t()->localScale().x, -1.0f);
}

}  // namespace
}  // namespace ViewAnimTest
