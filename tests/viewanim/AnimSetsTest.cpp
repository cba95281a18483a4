/*
 * Attaches whole animation sets to synthetic backgrounds and checks what they add and how the
 * components behave together. One table lists for each set the lines its components should give;
 * the same lines name the objects the background needs, so MakeSetBackground builds the scene from
 * the expectation and Describe turns the attached components back into lines. Later tests reuse
 * the table, read poses with Driven and step through the cycle of 128 frames. A first frame and
 * InitAnim come before a pose is taken as rest. Further tests cover absent objects, refused set
 * numbers, copies and allocations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "AnimScene.h"
#include "support/CountingNew.h"

namespace ViewAnimTest {
namespace {

using Kind = ViewAnim::Kind;

// The path of t below root, "A/B".
std::string PathBelow(const Transform* t, const Transform* root) {
    // Climbs from t to root and puts each name in front, so LeftHand becomes Crab/LeftHand. The
    // name of root is left out, and t equal to root gives an empty path. If root is not above t,
    // the climb ends at the topmost object.
    std::string path;
    for (; t && t != root; t = t->parent())
        path = t->sceneObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

// π prints as "pi" to keep the expected lines readable; anything else, 3.14159 included, prints
// as its digits.
std::string Num(float v) {
    // The comparison is exact, so a speed that is merely close to pi prints as digits and fails
    // against the table.
    if (v == kPi) return "pi";
    char text[32];
    // Seven significant digits hide the rounding of a float: 0.1f prints as 0.1 and 15.33f as
    // 15.33, just as the table writes them.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(v));
    return text;
}

// One line per component: where it sits, its kind and every parameter a set gives it.
std::string Describe(const BaseAnimObject* a, const Transform* root) {
    // The path ends at the first space. MakeSetBackground relies on that to cut it off again, so
    // object names in the table cannot contain spaces.
    std::string s = PathBelow(a->transform(), root) + " ";
    if (dynamic_cast<const ClockAnimObject*>(a)) return s + "clock";
    if (auto* f = dynamic_cast<const FloatAnimObject*>(a))
        return s + "float speed=" + Num(f->speed) + " range=" + Num(f->range) +
               (f->dir == FloatAnimObject::Direction::Up     ? " Up"
                : f->dir == FloatAnimObject::Direction::Down ? " Down"
                                                             : " ?");
    if (auto* h = dynamic_cast<const HorizontalMoveAnimObject*>(a))
        return s + "horizontal" +
               (h->type == HorizontalMoveAnimObject::Type::World ? " World" : " Local") +
               " speed=" + Num(h->speed) + " min=" + Num(h->minX) + " max=" + Num(h->maxX) +
               (h->isMoveLeft ? " left" : " right");
    if (auto* v = dynamic_cast<const VerticalMoveAnimObject*>(a))
        return s + "vertical" +
               (v->type == VerticalMoveAnimObject::Type::World ? " World" : " Local") +
               " speed=" + Num(v->speed) + " min=" + Num(v->minY) + " max=" + Num(v->maxY) +
               (v->isMoveUp ? " up" : " down");
    if (auto* l = dynamic_cast<const LoopMoveAnimObject*>(a))
        return s + "loop" +
               (l->type == LoopMoveAnimObject::Type::MoveLeft ? " MoveLeft" : " MoveRight") +
               " speed=" + Num(l->speed) + " start=" + Num(l->startX) + " end=" + Num(l->endX) +
               " gap=" + Num(l->gapX);
    if (auto* r = dynamic_cast<const RotateAnimObject*>(a))
        return s + "rotate" +
               (r->type == RotateAnimObject::Type::Normal ? " Normal" : " PingPong") +
               " speed=" + Num(r->speed) + " angle=" + Num(r->rotateAngle) +
               (r->isLeft ? " left" : " right");
    if (auto* c = dynamic_cast<const ScaleAnimObject*>(a)) {
        const char* type = c->type == ScaleAnimObject::Type::XY  ? " XY"
                           : c->type == ScaleAnimObject::Type::X ? " X"
                                                                 : " Y";
        return s + "scale" + type + " original=" + Num(c->originalScale) +
               " speed=" + Num(c->speed) + " range=" + Num(c->range);
    }
    // A component of a kind not handled above ends up here, and its line matches nothing in the
    // table. A new kind needs a branch of its own here.
    return s + "?";
}

struct SetCase {
    // Used as the name of the background object and as the key for FindCase.
    const char* name;
    Kind kind;
    int number;
    // The dynamic type Attach has to create for this kind and number.
    std::type_index type;
    // Objects the set does not name itself: the clock's hands, the wheels, the tiles.
    std::vector<std::string> extra;
    // Positions that override the automatic ones. Movers between two ends need them, since their
    // start has to lie inside the range: Ship at local x 1.8 below Anim at 0.5 gives world x 2.3,
    // within 2 to 5.6.
    std::vector<Placed> placed;
    // One line per component, in the order of adding; the first word is the object's path.
    std::vector<std::string> expected;
};

// Built once on first use and kept until the program ends, so references into it, such as those
// from FindCase, stay valid. The order of the expected lines counts, because they are compared
// with the list of the set one by one. For the scrollers the ends are the number of tiles times
// the gap: three tiles of 5.11 give 15.33, two of 24 give 48.
const std::vector<SetCase>& SetCases() {
    static const std::vector<SetCase> cases = {
        {"MusicAnim1",
         Kind::Music,
         1,
         typeid(MusicAnim1),
         {},
         {{"Ship", {1.8f, 0.0f, 0.0f}}},
         {
             "Land/Flower1 rotate PingPong speed=pi angle=4 left",
             "Land/Flower2 rotate PingPong speed=pi angle=4 right",
             "Land/Flower3 rotate PingPong speed=pi angle=4 left",
             "Monster rotate PingPong speed=pi angle=4 right",
             "Starfish rotate PingPong speed=pi angle=8 right",
             "Crab/LeftHand rotate PingPong speed=pi angle=30 right",
             "Crab/RightHand rotate PingPong speed=pi angle=30 left",
             "Ship horizontal World speed=0.5 min=2 max=5.6 left",
         }},
        {"MusicAnim2",
         Kind::Music,
         2,
         typeid(MusicAnim2),
         {},
         {},
         {
             "Monster1 float speed=pi range=0.1 Up",
             "Monster2 float speed=pi range=0.1 Down",
             "Monster3 float speed=pi range=0.1 Up",
             "Monster3/LeftHand rotate PingPong speed=pi angle=8 right",
             "Monster3/RightHand rotate PingPong speed=pi angle=8 right",
             "Monster4 float speed=pi range=0.1 Down",
             "Monster5 float speed=pi range=0.1 Up",
             "Monster6 float speed=pi range=0.1 Down",
             "Monster6/Item rotate PingPong speed=pi angle=8 left",
             "Monster7 float speed=pi range=0.1 Up",
             "Monster8 float speed=pi range=0.1 Down",
             "Flower1 rotate PingPong speed=pi angle=3 left",
             "Flower2 rotate PingPong speed=pi angle=3 right",
             "Flower3 rotate PingPong speed=pi angle=3 left",
         }},
        {"MusicAnim3",
         Kind::Music,
         3,
         typeid(MusicAnim3),
         {},
         {{"Monster5/LeftLeg/Sprite", {0.0f, 0.1f, 0.0f}},
          {"Monster5/RightLeg/Sprite", {0.0f, 0.05f, 0.0f}}},
         {
             "Monster1 float speed=pi range=0.1 Up",
             "Monster1/LeftHand rotate PingPong speed=pi angle=8 right",
             "Monster1/RightHand rotate PingPong speed=pi angle=8 right",
             "Monster2 float speed=pi range=0.1 Down",
             "Monster3 float speed=pi range=0.1 Down",
             "Monster3/RightHand rotate PingPong speed=pi angle=16 right",
             "Monster4 float speed=pi range=0.1 Up",
             "Monster4/LeftHand rotate PingPong speed=pi angle=12 right",
             "Monster4/RightHand rotate PingPong speed=pi angle=12 right",
             "Monster5 float speed=pi range=0.1 Down",
             "Monster5/LeftLeg/Sprite vertical Local speed=0.3 min=0 max=0.3 down",
             "Monster5/RightLeg/Sprite vertical Local speed=0.1 min=0 max=0.1 down",
             "Monster6 float speed=pi range=0.1 Up",
             "Monster7 float speed=pi range=0.1 Down",
             "Monster8 float speed=pi range=0.1 Up",
         }},
        {"MusicAnim4",
         Kind::Music,
         4,
         typeid(MusicAnim4),
         {},
         {},
         {
             "Swing1 rotate PingPong speed=pi angle=4 right",
             "Swing2 rotate PingPong speed=pi angle=4 left",
             "Swing3 rotate PingPong speed=pi angle=4 left",
             "Swing4 rotate PingPong speed=pi angle=4 right",
             "Swing5 rotate PingPong speed=pi angle=4 left",
             "Swing6 rotate PingPong speed=pi angle=4 right",
             "Monster1 float speed=pi range=0.1 Down",
             "Monster2 float speed=pi range=0.1 Up",
             "Monster3 float speed=pi range=0.1 Down",
             "Monster4 rotate PingPong speed=pi angle=4 right",
             "Item1 rotate PingPong speed=pi angle=4 right",
             "Item6 rotate PingPong speed=pi angle=4 left",
         }},
        {"MusicAnim5",
         Kind::Music,
         5,
         typeid(MusicAnim5),
         {"Car/Tyre/Front", "Car/Tyre/Back", "Car/Tyre/Spare"},
         {{"Loop1/A", {0.0f, 0.0f, 0.0f}},
          {"Loop1/B", {5.11f, 0.0f, 0.0f}},
          {"Loop1/C", {10.22f, 0.0f, 0.0f}},
          {"Loop2/A", {0.0f, 0.0f, 0.0f}},
          {"Loop2/B", {24.0f, 0.0f, 0.0f}}},
         {
             "Monster7/Hand rotate PingPong speed=pi angle=10 right",
             "Car/Monster1 rotate PingPong speed=pi angle=4 right",
             "Car/Monster1/Hand rotate PingPong speed=pi angle=20 right",
             "Car/Monster2 rotate PingPong speed=pi angle=8 right",
             "Car/Monster3 rotate PingPong speed=pi angle=8 right",
             "Car/Monster4 float speed=pi range=0.05 Up",
             "Car/Monster5 float speed=pi range=0.05 Down",
             "Car/Monster6 float speed=pi range=0.05 Up",
             "Loop1 loop MoveLeft speed=1 start=15.33 end=-15.33 gap=5.11",
             "Loop2 loop MoveLeft speed=1 start=48 end=-48 gap=24",
             "Car/Tyre/Front rotate Normal speed=180 angle=0 left",
             "Car/Tyre/Back rotate Normal speed=180 angle=0 left",
             "Car/Tyre/Spare rotate Normal speed=180 angle=0 left",
         }},
        {"MusicAnim6",
         Kind::Music,
         6,
         typeid(MusicAnim6),
         {},
         {},
         {
             "Saliva scale XY original=0.8 speed=2 range=0.2",
         }},
        {"SoundAnim1",
         Kind::Sound,
         1,
         typeid(SoundAnim1),
         {},
         {},
         {
             "Item1/Head rotate PingPong speed=pi angle=4 right",
             "Item2/Head rotate PingPong speed=pi angle=4 left",
             "Item3 rotate PingPong speed=pi angle=4 right",
             "Item4 float speed=pi range=0.1 Up",
             "Item5 float speed=pi range=0.06 Up",
             "Item6 float speed=pi range=0.06 Down",
             "Item7 float speed=pi range=0.06 Up",
         }},
        {"SoundAnim2",
         Kind::Sound,
         2,
         typeid(SoundAnim2),
         {"Clock1/Hour", "Clock1/Minute", "Clock1/Second"},
         {},
         {
             "Item1 float speed=pi range=0.04 Up",
             "Item1/LeftHand rotate PingPong speed=pi angle=8 right",
             "Item1/RightHand rotate PingPong speed=pi angle=8 left",
             "Item2 rotate PingPong speed=pi angle=4 right",
             "Item3 rotate PingPong speed=pi angle=8 right",
             "Telephone1 rotate PingPong speed=pi angle=4 right",
             "Clock1 clock",
         }},
        {"SoundAnim3",
         Kind::Sound,
         3,
         typeid(SoundAnim3),
         {},
         {{"Item3", {4.0f, 0.5f, 0.0f}}, {"Eye5", {-4.23f, 1.0f, 0.0f}}},
         {
             "Item1 float speed=pi range=0.04 Up",
             "Item2 float speed=pi range=0.04 Down",
             "Item3 float speed=pi range=0.04 Up",
             "Item3 horizontal Local speed=0.1 min=3.2 max=5.1 left",
             "Eye5 horizontal Local speed=0.1 min=-4.24 max=-4.22 left",
         }},
        {"SoundAnim4",
         Kind::Sound,
         4,
         typeid(SoundAnim4),
         {},
         {},
         {
             "Item1/LeftHand rotate PingPong speed=pi angle=9 left",
             "Item1/RightHand rotate PingPong speed=pi angle=10 left",
             "Ball float speed=pi range=0.1 Down",
             "Item2/LeftHand1 rotate PingPong speed=pi angle=10 left",
             "Item2/RightHand1 rotate PingPong speed=pi angle=10 right",
             "Item2/LeftHand2 rotate PingPong speed=pi angle=10 left",
             "Item2/RightHand2 rotate PingPong speed=pi angle=10 right",
             "Item3/Hand1 rotate PingPong speed=pi angle=10 left",
             "Item3/Hand2 rotate PingPong speed=pi angle=10 left",
             "Item3/Hand3 rotate PingPong speed=pi angle=10 right",
         }},
        {"SoundAnim5",
         Kind::Sound,
         5,
         typeid(SoundAnim5),
         {},
         {},
         {
             "Item2 float speed=pi range=0.1 Down",
         }},
        {"SoundAnim6",
         Kind::Sound,
         6,
         typeid(SoundAnim6),
         {},
         {},
         {
             "Item2 scale Y original=1 speed=pi range=0.05",
             "Item2 float speed=pi range=0.1 Down",
             "Item3 float speed=pi range=0.1 Down",
             "Item4 float speed=pi range=0.1 Up",
             "Item5 float speed=pi range=0.1 Up",
             "Item6 float speed=pi range=0.06 Down",
             "Item7 float speed=pi range=0.06 Up",
             "Item8 float speed=pi range=0.06 Down",
         }},
    };
    return cases;
}

// The synthetic background of a case: every object its lines name, and its extras.
SceneObject* MakeSetBackground(const SetCase& c) {
    // The extras come first so that children such as the wheels are created in the order of the
    // table; their components are expected in that same order.
    std::vector<std::string> paths = c.extra;
    for (const auto& line : c.expected)
        paths.push_back(line.substr(0, line.find(' ')));
    // A path may occur twice, as Item3 of SoundAnim3 does with its two components. MakeBackground
    // finds the existing object and does not create a second one. Parents on the way, such as
    // Crab, need no line of their own.
    return MakeBackground(paths, c.placed, c.name);
}

// The clock is fixed so that the poses of clock components are known in advance. It is the last
// member and therefore destroyed first, which gives the device clock back before the engine goes.
class AnimSets : public ::testing::Test {
  protected:
    TestSupport::TestEngine e;
    TestSupport::LogCapture log;
    FixedClock clock{15, 30, 0};
};

TEST_F(AnimSets, EachSetAttachesItsComponentsWithTheirParameters) {
    for (const auto& c : SetCases()) {
        SCOPED_TRACE(c.name);
        SceneObject* background = MakeSetBackground(c);
        // Attach is all that runs before the checks below. No frame has passed, so the list of
        // components has to be complete when it returns.
        ViewAnim* set = ViewAnim::Attach(background, c.kind, c.number);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(std::type_index(typeid(*set)), c.type);
        EXPECT_EQ(background->GetComponent<ViewAnim>(), set);
        // Checked with ASSERT because the paths below are taken relative to this object; with a
        // wrong root they would all be wrong.
        ASSERT_EQ(set->animTrans(), background->transform()->Find("Anim"));
        std::vector<std::string> got;
        for (const auto& a : set->anims())
            got.push_back(Describe(a.Get(), set->animTrans()));
        EXPECT_EQ(got, c.expected);
        // Nothing was added beside the list.
        std::vector<BaseAnimObject*> all;
        // Counting the components found in the whole background catches one that was attached but
        // left out of the set's list, which IsPlaying and InitAnim on the set could then not
        // reach.
        background->GetComponentsInChildren(all);
        EXPECT_EQ(all.size(), set->anims().size());
    }
    // Prints each logged message as a failure of its own, so an unexpected warning can be read
    // directly in the output.
    for (const auto& l : log.lines)
        ADD_FAILURE() << "logged: " << l.message;
}

// The values a component drives.
std::vector<float> Driven(const BaseAnimObject* a) {
    Transform* t = a->transform();
    if (dynamic_cast<const ClockAnimObject*>(a)) {
        std::vector<float> z;
        for (int i = 0; i < t->childCount(); ++i)
            z.push_back(t->GetChild(i)->localEulerAngles().z);
        return z;
    }
    if (dynamic_cast<const FloatAnimObject*>(a)) return {t->position().y};
    // The x scale belongs to the mover as well, since it mirrors the object to face the way it
    // goes.
    if (auto* h = dynamic_cast<const HorizontalMoveAnimObject*>(a))
        return {h->type == HorizontalMoveAnimObject::Type::World ? t->position().x
                                                                 : t->localPosition().x,
                t->localScale().x};
    if (auto* v = dynamic_cast<const VerticalMoveAnimObject*>(a))
        return {v->type == VerticalMoveAnimObject::Type::World ? t->position().y
                                                               : t->localPosition().y};
    if (dynamic_cast<const LoopMoveAnimObject*>(a)) {
        std::vector<float> xs;
        for (int i = 0; i < t->childCount(); ++i)
            xs.push_back(t->GetChild(i)->position().x);
        return xs;
    }
    if (dynamic_cast<const RotateAnimObject*>(a)) return {t->localEulerAngles().z};
    Vec3 s = t->localScale();
    // All three axes are returned, so a pulse that disturbs an axis it should leave alone does not
    // go unnoticed after InitAnim.
    return {s.x, s.y, s.z};
}

// Steps a component still takes once switched off: none for the movers, one for the spin (it
// reads the switch after its step), and the rest of the cycle for the others (-1).
int StepsAfterOff(const BaseAnimObject* a) {
    if (auto* r = dynamic_cast<const RotateAnimObject*>(a))
        return r->type == RotateAnimObject::Type::Normal ? 1 : -1;
    if (dynamic_cast<const HorizontalMoveAnimObject*>(a) ||
        dynamic_cast<const VerticalMoveAnimObject*>(a) ||
        dynamic_cast<const LoopMoveAnimObject*>(a))
        return 0;
    // The clock lands here too, although it has no cycle. Callers pick it out before they use this
    // value.
    return -1;
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    // The sizes must match before the loop indexes both vectors. A failing ASSERT leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5) << what << ", value " << i;
}

// Runs each set through four stages: playing, switched off in mid-cycle, settled, and put back by
// InitAnim in mid-cycle. Clock components are held to different rules, because they follow the
// device time and not the switch.
TEST_F(AnimSets, SwitchedOffMoversStopCyclesFinishAndInitAnimRestoresTheRestPose) {
    for (const auto& c : SetCases()) {
        SCOPED_TRACE(c.name);
        // The previous case left the clock at 45 seconds, so it is set back before the rest pose
        // is taken.
        clock.Set(15, 30, 0);
        ViewAnim* set = ViewAnim::Attach(MakeSetBackground(c), c.kind, c.number);
        ASSERT_NE(set, nullptr);
        std::vector<BaseAnimObject*> anims;
        for (const auto& a : set->anims())
            anims.push_back(a.Get());
        // Takes the poses of all components at once, so snapshots from different moments can be
        // compared index by index.
        auto driven = [&] {
            std::vector<std::vector<float>> all;
            for (auto* a : anims)
                all.push_back(Driven(a));
            return all;
        };
        // As the activity chooses a scene: the background is active, the set goes to rest.
        Frames(e, 1);
        // InitAnim comes after a first active frame, in which the components capture their rest
        // pose. It also lets the clock find its hands, and the frame that follows turns them.
        set->InitAnim();
        Frames(e, 1);
        const auto rest = driven();

        set->IsPlaying(true);
        // Stops 22 frames into the second cycle, where sin(pi * 22 / 64) is about 0.88 and the
        // pose is far from rest. A multiple of 64 frames would fall on a zero of the wave, and the
        // comparison with rest could fail on a component that works.
        Frames(e, kCycleFrames + 22);
        const auto moving = driven();
        for (std::size_t i = 0; i < anims.size(); ++i)
            if (!dynamic_cast<ClockAnimObject*>(anims[i])) {
                EXPECT_NE(moving[i], rest[i]) << Describe(anims[i], set->animTrans());
            }

        set->IsPlaying(false);
        // Moving the device time on by 45 seconds gives the clock something to show, so its pose
        // changes even though the set is switched off.
        clock.Set(15, 30, 45);
        Frames(e, 1);
        const auto afterOff = driven();
        for (std::size_t i = 0; i < anims.size(); ++i) {
            SCOPED_TRACE(Describe(anims[i], set->animTrans()));
            if (dynamic_cast<ClockAnimObject*>(anims[i]))
                EXPECT_NE(afterOff[i], moving[i]) << "the clock keeps time, switched off";
            else if (StepsAfterOff(anims[i]) == 0)
                EXPECT_EQ(afterOff[i], moving[i]) << "stopped at once";
            else
                EXPECT_NE(afterOff[i], moving[i]) << "one more step, or finishing its cycle";
        }
        // 22 + 1 + 105 = 128, so the second cycle has just ended and the cyclic components should
        // be at rest again.
        Frames(e, kCycleFrames - 22 - 1);
        const auto settled = driven();
        for (std::size_t i = 0; i < anims.size(); ++i) {
            SCOPED_TRACE(Describe(anims[i], set->animTrans()));
            if (dynamic_cast<ClockAnimObject*>(anims[i])) continue;
            if (StepsAfterOff(anims[i]) >= 0)
                EXPECT_EQ(settled[i], afterOff[i]) << "stopped where it was";
            else
                ExpectNear(settled[i], rest[i], "at rest after its cycle");
        }

        set->IsPlaying(true);
        // 40 frames put the waves near 0.92, so InitAnim has a clear distance to undo.
        Frames(e, 40);
        set->InitAnim();
        // No frame runs in between: the poses and both switches have to be reset by the call
        // itself.
        const auto back = driven();
        for (std::size_t i = 0; i < anims.size(); ++i) {
            SCOPED_TRACE(Describe(anims[i], set->animTrans()));
            EXPECT_FALSE(anims[i]->isPlaying());
            EXPECT_FALSE(anims[i]->curLoopPlaying());
            if (!dynamic_cast<ClockAnimObject*>(anims[i])) {
                ExpectNear(back[i], rest[i], "InitAnim puts it back");
            }
        }
        // A component that kept part of its old cycle would drift away from rest within these
        // frames.
        Frames(e, 10);
        for (std::size_t i = 0; i < anims.size(); ++i)
            if (!dynamic_cast<ClockAnimObject*>(anims[i])) {
                EXPECT_EQ(Driven(anims[i]), back[i]) << "and it stays at rest";
            }
    }
}

// The scale is 0.8 + 0.2 * sin(2 * t). A full turn of that wave takes pi seconds, about 201
// frames, but the cycle is cut off after 128. It peaks at 1.0 near frame 50, and by frame 127 it
// is down to 0.8 + 0.2 * sin(3.97), about 0.653.
TEST_F(AnimSets, TheSalivaPulsesUpToOneDownToAboutTwoThirdsAndJumpsBack) {
    SceneObject* background = MakeBackground({"Saliva"});
    ViewAnim* set = ViewAnim::Attach(background, Kind::Music, 6);
    ASSERT_NE(set, nullptr);
    Transform* saliva = background->transform()->Find("Anim/Saliva");
    Frames(e, 1);
    set->InitAnim();
    EXPECT_EQ(saliva->localScale().x, 0.8f);
    set->IsPlaying(true);
    std::vector<float> scales;
    for (int i = 0; i < kCycleFrames; ++i) {
        Frames(e, 1);
        EXPECT_EQ(saliva->localScale().x, saliva->localScale().y);
        // Index i holds the pose after frame i + 1, so scales[99] below belongs to frame 100.
        scales.push_back(saliva->localScale().x);
    }
    auto peak = std::max_element(scales.begin(), scales.end());
    auto trough = std::min_element(scales.begin(), scales.end());
    EXPECT_NEAR(*peak, 1.0f, 1e-3f);
    EXPECT_NEAR(*trough, 0.65f, 0.005f);
    EXPECT_LT(peak, trough) << "up first, then down";
    // Down through 0.8 at a quarter turn of the wave past its peak: t = pi/2 s, frame 100.5.
    EXPECT_GT(scales[99], 0.8f);
    // On either side of the crossing the wave is only about 0.003 away from 0.8, so the two checks
    // fix the speed to within one frame.
    EXPECT_LT(scales[100], 0.8f);
    // The last entry is the rest value written at the end of the cycle, so the lowest scale has to
    // be the entry before it.
    EXPECT_EQ(trough, scales.end() - 2) << "still falling one frame before the cycle ends";
    EXPECT_EQ(scales.back(), 0.8f) << "the cycle ends back at 0.8";
}

const SetCase& FindCase(std::string_view name) {
    for (const auto& c : SetCases())
        if (c.name == name) return c;
    // A misspelt name throws and so fails the test, instead of handing back some other set.
    throw std::invalid_argument(std::string(name));
}

// Compares the object with closed formulas for both components together. If one of them wrote a
// whole position or scale from its own rest values, it would wipe out what the other one did, and
// one of the axes would be off.
TEST_F(AnimSets, TwoComponentsOnOneObjectActSideBySide) {
    // Local x, world y and local scale t seconds in, from the values at rest.
    using Expect = Vec3 (*)(float t, Vec3 rest);
    struct Case {
        const char* set;
        const char* path;
        Expect position;
        Expect scale;
    };
    const std::vector<Case> cases = {
        {"SoundAnim3", "Item3",  // bobs in world y while it moves left in local x, mirrored
         [](float t, Vec3 p) {
             return Vec3{p.x - 0.1f * t, p.y + 0.04f * std::sin(kPi * t), 0};
         },
         [](float, Vec3) {
             return Vec3{-1.0f, 1.0f, 1.0f};
         }},
        {"SoundAnim6", "Item2",  // sinks in world y while it pulses in y
         [](float t, Vec3 p) {
             return Vec3{p.x, p.y - 0.1f * std::sin(kPi * t), 0};
         },
         [](float t, Vec3) {
             return Vec3{1.0f, 1.0f + 0.05f * std::sin(kPi * t), 1.0f};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + c.path);
        const SetCase& sc = FindCase(c.set);
        SceneObject* background = MakeSetBackground(sc);
        ViewAnim* set = ViewAnim::Attach(background, sc.kind, sc.number);
        ASSERT_NE(set, nullptr);
        Transform* t = background->transform()->Find(std::string("Anim/") + c.path);
        Frames(e, 1);
        set->InitAnim();
        // Mixes the two spaces on purpose: the mover works in local x, the float in world y.
        const Vec3 rest{t->localPosition().x, t->position().y, 0.0f};
        set->IsPlaying(true);
        // 100 frames stay inside the first cycle and before the mover's first turn. Item3 covers
        // 0.1 * 1.5625 = 0.156 units, from 4.0 to about 3.84, well short of its end at 3.2, so the
        // straight line in the table holds.
        for (int frame = 1; frame <= 100; ++frame) {
            Frames(e, 1);
            // Checks at frames 20, 40, 60, 80 and 100. At frame 20, or 0.3125 s, the sine is 0.83,
            // so Item2 has sunk by 0.083 and its y scale is 1.042.
            if (frame % 20 != 0) continue;
            float secs = static_cast<float>(frame * kDt);
            Vec3 p = c.position(secs, rest);
            Vec3 s = c.scale(secs, rest);
            EXPECT_NEAR(t->localPosition().x, p.x, 1e-5) << "frame " << frame;
            EXPECT_NEAR(t->position().y, p.y, 1e-5) << "frame " << frame;
            EXPECT_NEAR(t->localScale().x, s.x, 1e-5) << "frame " << frame;
            EXPECT_NEAR(t->localScale().y, s.y, 1e-5) << "frame " << frame;
        }
    }
    EXPECT_TRUE(log.lines.empty());
}

// The counts come from the table. MusicAnim1 loses three of its eight components. SoundAnim3 loses
// both components of Item3 but names it once. SoundAnim2 keeps all seven, as a clock still works
// without its second hand. MusicAnim5 loses three wheels of thirteen components and names just
// their parent.
TEST_F(AnimSets, AMissingObjectIsLoggedOnceAndTheRestIsAnimated) {
    struct Case {
        const char* set;
        std::vector<std::string> leftOut;  // objects (and all below them) the scene lacks
        std::vector<std::string> logged;   // the paths named, once each
        std::size_t attached;
    };
    const std::vector<Case> cases = {
        {"MusicAnim1",
         {"Crab", "Ship"},
         {"Anim/Crab/LeftHand", "Anim/Crab/RightHand", "Anim/Ship"},
         5},
        {"SoundAnim3", {"Item3"}, {"Anim/Item3"}, 3},
        {"SoundAnim2", {"Clock1/Second"}, {"Anim/Clock1/Second"}, 7},
        {"MusicAnim5", {"Car/Tyre"}, {"Anim/Car/Tyre"}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const SetCase& sc = FindCase(c.set);
        std::vector<std::string> paths;
        // The slash in the prefix makes Crab drop Crab/LeftHand but not a sibling whose name
        // merely begins with Crab.
        auto keep = [&](const std::string& p) {
            for (const auto& gone : c.leftOut)
                if (p == gone || p.starts_with(gone + "/")) return false;
            return true;
        };
        for (const auto& p : sc.extra)
            if (keep(p)) paths.push_back(p);
        std::vector<Placed> placed;
        // Extras, placed objects and expected lines all go through keep. MakeBackground creates
        // the parents of each path it gets, so a single one left below Crab would bring Crab back.
        for (const auto& p : sc.placed)
            if (keep(p.path)) placed.push_back(p);
        for (const auto& line : sc.expected)
            if (std::string p = line.substr(0, line.find(' ')); keep(p)) paths.push_back(p);
        SceneObject* background = MakeBackground(paths, placed, c.set);
        // Cleared right before Attach, so the lines counted below come from that call alone and
        // not from an earlier case.
        log.lines.clear();
        ViewAnim* set = ViewAnim::Attach(background, sc.kind, sc.number);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(log.lines.size(), c.logged.size());
        for (std::size_t i = 0; i < c.logged.size(); ++i) {
            const std::string& m = log.lines[i].message;
            EXPECT_EQ(log.lines[i].level, Engine::LogLevel::Warning);
            EXPECT_NE(m.find(c.set), std::string::npos) << m;
            // The quotes are part of the search, so the whole path has to be named; a message
            // about an object deeper down would not match.
            EXPECT_NE(m.find("\"" + c.logged[i] + "\""), std::string::npos) << m;
        }
        EXPECT_EQ(set->anims().size(), c.attached);
        // The rest still run.
        Frames(e, 1);
        set->InitAnim();
        Frames(e, 1);
        std::vector<std::vector<float>> before;
        for (const auto& a : set->anims())
            before.push_back(Driven(a.Get()));
        set->IsPlaying(true);
        // After 30 frames the waves stand near their top and the movers are away from their start,
        // so each component has a change to show. Clocks are left out because the device time is
        // fixed.
        Frames(e, 30);
        for (std::size_t i = 0; i < set->anims().size(); ++i) {
            const BaseAnimObject* a = set->anims()[i].Get();
            if (!dynamic_cast<const ClockAnimObject*>(a)) {
                EXPECT_NE(Driven(a), before[i]) << Describe(a, set->animTrans());
            }
        }
        EXPECT_EQ(log.lines.size(), c.logged.size()) << "nothing more is logged while running";
    }
}

// Without Anim the set itself is still attached and returned, just empty. One message covers it
// all instead of one for each of the fourteen components, and switching or resetting the empty set
// must do no harm.
TEST_F(AnimSets, ABackgroundWithoutAnimIsLoggedAndGetsNothing) {
    SceneObject* background = SceneObject::Create("Bare");
    ViewAnim* set = ViewAnim::Attach(background, Kind::Music, 2);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->anims().empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].message.find("MusicAnim2"), std::string::npos);
    EXPECT_NE(log.lines[0].message.find("\"Anim\""), std::string::npos);
    set->IsPlaying(true);
    set->InitAnim();
    Frames(e, 2);
}

// Unlike a background that lacks parts, a set that does not exist leaves the object as it was:
// Attach returns null and adds no component.
TEST_F(AnimSets, ASetNumberOutsideOneToSixLogsAndAttachesNothing) {
    struct Case {
        Kind kind;
        int number;
    };
    const std::vector<Case> cases = {
        {Kind::Music, 0}, {Kind::Music, 7},          {Kind::Sound, -1},
        {Kind::Sound, 7}, {static_cast<Kind>(5), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        SceneObject* background = MakeBackground({"Item2"});
        log.lines.clear();
        const int components = background->componentCount();
        EXPECT_EQ(ViewAnim::Attach(background, c.kind, c.number), nullptr);
        EXPECT_EQ(background->componentCount(), components);
        EXPECT_EQ(background->GetComponent<ViewAnim>(), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, Engine::LogLevel::Warning);
        EXPECT_NE(log.lines[0].message.find("set " + std::to_string(c.number)), std::string::npos)
            << log.lines[0].message;
    }
    log.lines.clear();
    // Without a background there is nothing to attach to; this too is logged once and returns
    // null.
    EXPECT_EQ(ViewAnim::Attach(nullptr, Kind::Sound, 2), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

// A copy must point at its own objects, not at those of the original. The set is initialised
// before it is copied, so its clock has already found the original's hands, and such references
// have to lead to the copied hands afterwards.
TEST_F(AnimSets, ACopiedBackgroundAnimatesItsOwnParts) {
    const SetCase& sc = FindCase("SoundAnim2");
    SceneObject* original = MakeSetBackground(sc);
    ViewAnim* set = ViewAnim::Attach(original, sc.kind, sc.number);
    ASSERT_NE(set, nullptr);
    set->InitAnim();
    SceneObject* copy = SceneObject::Instantiate(*original);
    auto* copied = copy->GetComponent<ViewAnim>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->animTrans(), copy->transform()->Find("Anim"));
    ASSERT_EQ(copied->anims().size(), set->anims().size());
    // A component list that still held the original's components would show here, as their objects
    // are not below the copy.
    for (const auto& a : copied->anims())
        EXPECT_TRUE(a->transform()->IsChildOf(copy->transform()));
    // With the original inactive, the next frame runs the copy alone. Its Minute hand has to show
    // 15:30, half a turn clockwise, without a call of InitAnim on the copy.
    original->SetActive(false);
    Frames(e, 1);
    EXPECT_FLOAT_EQ(copy->transform()->Find("Anim/Clock1/Minute")->localEulerAngles().z, -180.0f)
        << "the copy's clock turns the copy's hands";
}

// Covers the three states a running scene passes through: playing for 128 frames, switched off for
// 128 while cycles finish and movers stand still, and playing again for 128.
TEST_F(AnimSets, RunningFramesAllocateNothing) {
    // Every set at once on its own background, the clock on the real time.
    Engine::LocalTime::SetFixed(std::nullopt);
    std::vector<ViewAnim*> sets;
    for (const auto& c : SetCases()) {
        ViewAnim* set = ViewAnim::Attach(MakeSetBackground(c), c.kind, c.number);
        ASSERT_NE(set, nullptr);
        sets.push_back(set);
    }
    Frames(e, 2);
    for (auto* s : sets) {
        s->InitAnim();
        s->IsPlaying(true);
    }
    // Ten playing frames before the counter starts let one-time allocations happen first, as only
    // steady running has to do without them.
    Frames(e, 10);
    TestSupport::AllocationCounter counter;
    for (int i = 0; i < 3 * kCycleFrames; ++i) {
        // The switches are inside the counted stretch, so IsPlaying itself may not allocate
        // either.
        if (i == kCycleFrames)
            for (auto* s : sets)
                s->IsPlaying(false);
        if (i == 2 * kCycleFrames)
            for (auto* s : sets)
                s->IsPlaying(true);
        e.loop.Step(kDt);
    }
    EXPECT_EQ(counter.count(), 0);
}

}  // namespace
}  // namespace ViewAnimTest
