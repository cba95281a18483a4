/*
 * Runs the KivTransform helpers against null, destroyed and live targets. One table of calls
 * drives both tests of missing targets, so each entry must tolerate null for its transform and its
 * sprite. The fixture then supplies a root transform with known values, on which tables of cases
 * check that a setter changes its own component and leaves the others alone. A turned and scaled
 * parent separates world from local coordinates, and the last tests cover activation and sprite
 * tint.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"
#include "utils/KivTransform.h"

using Engine::Color;
using Engine::Color32;
using Engine::SceneObject;
using Engine::SpriteRenderer;
using Engine::Transform;
using Engine::Vec2;
using Engine::Vec3;
using Game::Kiv::KivTransform;

namespace {

// The tolerance absorbs rounding when a position has passed through a parent's rotation and scale.
// The text in what names the case on failure, since one call site serves a whole table.
void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    constexpr float kEps = 1e-4f;
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

// Every member, aimed at whatever transform and sprite it is given.
std::vector<std::pair<std::string, std::function<void(Transform*, SpriteRenderer*)>>> AllMembers() {
    using K = KivTransform;
    // The entries share one signature so that a single loop can run them, although each uses just
    // one of its two arguments. A new KivTransform member needs a row here to be covered by both
    // missing-target tests.
    return {
        {"SetObjectActive", [](Transform* t, SpriteRenderer*) { K::SetObjectActive(t, false); }},
        {"GetLocalScaleY", [](Transform* t, SpriteRenderer*) { K::GetLocalScaleY(t); }},
        {"SetLocalScaleX", [](Transform* t, SpriteRenderer*) { K::SetLocalScaleX(t, 2); }},
        {"SetLocalScaleY", [](Transform* t, SpriteRenderer*) { K::SetLocalScaleY(t, 2); }},
        {"SetLocalScaleXY", [](Transform* t, SpriteRenderer*) { K::SetLocalScaleXY(t, 2, 3); }},
        {"SetLocalScaleXYZ",
         [](Transform* t, SpriteRenderer*) { K::SetLocalScaleXYZ(t, 2, 3, 4); }},
        {"SetX", [](Transform* t, SpriteRenderer*) { K::SetX(t, 5); }},
        {"SetY", [](Transform* t, SpriteRenderer*) { K::SetY(t, 5); }},
        {"SetZ", [](Transform* t, SpriteRenderer*) { K::SetZ(t, 5); }},
        {"SetXY", [](Transform* t, SpriteRenderer*) { K::SetXY(t, 5, 6); }},
        {"SetXY(Vec2)",
         [](Transform* t, SpriteRenderer*) {
             // Passing a Vec2 selects the vector overload, which the row above does not reach.
             K::SetXY(t, Vec2{5, 6});
         }},
        {"SetXYZ", [](Transform* t, SpriteRenderer*) { K::SetXYZ(t, 5, 6, 7); }},
        {"SetXYZ(Vec3)",
         [](Transform* t, SpriteRenderer*) {
             K::SetXYZ(t, Vec3{5, 6, 7});
         }},
        {"SetLocalX", [](Transform* t, SpriteRenderer*) { K::SetLocalX(t, 5); }},
        {"SetLocalY", [](Transform* t, SpriteRenderer*) { K::SetLocalY(t, 5); }},
        {"SetLocalZ", [](Transform* t, SpriteRenderer*) { K::SetLocalZ(t, 5); }},
        {"SetLocalXY", [](Transform* t, SpriteRenderer*) { K::SetLocalXY(t, 5, 6); }},
        {"SetLocalXY(Vec2)",
         [](Transform* t, SpriteRenderer*) {
             K::SetLocalXY(t, Vec2{5, 6});
         }},
        {"SetLocalXYZ", [](Transform* t, SpriteRenderer*) { K::SetLocalXYZ(t, 5, 6, 7); }},
        {"SetLocalPosition",
         [](Transform* t, SpriteRenderer*) {
             K::SetLocalPosition(t, Vec3{5, 6, 7});
         }},
        {"SetLocalRotationZ", [](Transform* t, SpriteRenderer*) { K::SetLocalRotationZ(t, 45); }},
        {"GetLocalRotationZ", [](Transform* t, SpriteRenderer*) { K::GetLocalRotationZ(t); }},
        {"SetSpriteColor",
         [](Transform*, SpriteRenderer* s) {
             K::SetSpriteColor(s, Color32{1, 2, 3, 4});
         }},
        {"SetSpriteAlpha", [](Transform*, SpriteRenderer* s) { K::SetSpriteAlpha(s, 0.25f); }},
    };
}

TEST(KivTransformTest, MissingTargetIsIgnored) {
    for (const auto& [name, call] : AllMembers()) {
        // Adds the entry's name to a failure reported inside the call, which would otherwise point
        // at the same loop line for the whole table.
        SCOPED_TRACE(name);
        call(nullptr, nullptr);
    }
    // With no target the getters fall back to the neutral values, scale 1 and rotation 0. The loop
    // discards what they return, so the values are checked here.
    EXPECT_EQ(KivTransform::GetLocalScaleY(nullptr), 1.0f);
    EXPECT_EQ(KivTransform::GetLocalRotationZ(nullptr), 0.0f);
}

// A Ref held across a destroy turns null; passing its Get() must be as harmless as null, and
// the survivors must be untouched.
TEST(KivTransformTest, DestroyedTargetIsIgnored) {
    TestSupport::TestEngine e;
    SceneObject* doomed = SceneObject::Create("Doomed");
    SceneObject* keeper = SceneObject::Create("Keeper");
    // Both Refs are taken while the object is alive; the test depends on their noticing the
    // destruction afterwards.
    Engine::Ref<Transform> t(doomed->transform());
    Engine::Ref<SpriteRenderer> s(doomed->AddComponent<SpriteRenderer>());
    Engine::DestroyImmediate(doomed);
    // These are preconditions: if a Ref still gave a pointer, the calls below would be working on
    // a destroyed object, so the test stops here.
    ASSERT_EQ(t.Get(), nullptr);
    ASSERT_EQ(s.Get(), nullptr);

    for (const auto& [name, call] : AllMembers()) {
        SCOPED_TRACE(name);
        call(t.Get(), s.Get());
    }
    EXPECT_EQ(KivTransform::GetLocalScaleY(t.Get()), 1.0f);
    EXPECT_EQ(KivTransform::GetLocalRotationZ(t.Get()), 0.0f);
    // The table switches objects off and writes positions such as 5, so a call that reached the
    // wrong object would leave the keeper inactive or away from the origin.
    EXPECT_TRUE(keeper->activeSelf());
    EXPECT_EQ(keeper->transform()->localPosition(), Vec3{});
}

// A root transform with every component distinct, so a setter that drops or swaps a kept
// component shows.
class KivTransformSetters : public ::testing::Test {
  protected:
    void SetUp() override {
        go = SceneObject::Create("A");
        t = go->transform();
        t->SetLocalPosition({1, 2, 3});
        t->SetLocalScale({1, 3, 4});
        t->SetLocalEulerAngles({10, 20, 30});
    }
    // The engine is a member, so it already exists when SetUp creates the object, and each test
    // gets a fresh one.
    TestSupport::TestEngine e;
    SceneObject* go = nullptr;
    Transform* t = nullptr;
};

TEST_F(KivTransformSetters, PartialSettersKeepTheOtherComponents) {
    using K = KivTransform;
    // One setter call with the full state expected afterwards. Listing all three vectors, even
    // those that should stay put, is what exposes a side effect.
    struct Case {
        std::string name;
        std::function<void(Transform*)> call;
        Vec3 position;
        Vec3 scale;
        Vec3 euler;
    };
    // The same values as in SetUp, named so that a row can say "unchanged" with p, s or r.
    const Vec3 p{1, 2, 3}, s{1, 3, 4}, r{10, 20, 30};
    // The object has no parent, so world and local positions coincide and SetX and SetLocalX both
    // turn {1, 2, 3} into {9, 2, 3}. The test with a parent below tells the two families apart.
    const std::vector<Case> cases = {
        {"SetLocalScaleX", [](Transform* x) { K::SetLocalScaleX(x, 2); }, p, {2, 3, 4}, r},
        {"SetLocalScaleY", [](Transform* x) { K::SetLocalScaleY(x, 5); }, p, {1, 5, 4}, r},
        {"SetLocalScaleXY", [](Transform* x) { K::SetLocalScaleXY(x, 6, 7); }, p, {6, 7, 4}, r},
        {"SetLocalScaleXYZ",
         [](Transform* x) { K::SetLocalScaleXYZ(x, 6, 7, 8); },
         p,
         {6, 7, 8},
         r},
        {"SetX", [](Transform* x) { K::SetX(x, 9); }, {9, 2, 3}, s, r},
        {"SetY", [](Transform* x) { K::SetY(x, 9); }, {1, 9, 3}, s, r},
        {"SetZ", [](Transform* x) { K::SetZ(x, 9); }, {1, 2, 9}, s, r},
        {"SetXY", [](Transform* x) { K::SetXY(x, 8, 9); }, {8, 9, 3}, s, r},
        {"SetXY(Vec2)",
         [](Transform* x) {
             K::SetXY(x, Vec2{8, 9});
         },
         {8, 9, 3},
         s,
         r},
        {"SetXYZ", [](Transform* x) { K::SetXYZ(x, 7, 8, 9); }, {7, 8, 9}, s, r},
        {"SetXYZ(Vec3)",
         [](Transform* x) {
             K::SetXYZ(x, Vec3{7, 8, 9});
         },
         {7, 8, 9},
         s,
         r},
        {"SetLocalX", [](Transform* x) { K::SetLocalX(x, 9); }, {9, 2, 3}, s, r},
        {"SetLocalY", [](Transform* x) { K::SetLocalY(x, 9); }, {1, 9, 3}, s, r},
        {"SetLocalZ", [](Transform* x) { K::SetLocalZ(x, 9); }, {1, 2, 9}, s, r},
        {"SetLocalXY", [](Transform* x) { K::SetLocalXY(x, 8, 9); }, {8, 9, 3}, s, r},
        {"SetLocalXY(Vec2)",
         [](Transform* x) {
             K::SetLocalXY(x, Vec2{8, 9});
         },
         {8, 9, 3},
         s,
         r},
        {"SetLocalXYZ", [](Transform* x) { K::SetLocalXYZ(x, 7, 8, 9); }, {7, 8, 9}, s, r},
        {"SetLocalPosition",
         [](Transform* x) {
             K::SetLocalPosition(x, Vec3{7, 8, 9});
         },
         {7, 8, 9},
         s,
         r},
        {"SetLocalRotationZ",
         [](Transform* x) { K::SetLocalRotationZ(x, -45); },
         p,
         s,
         {10, 20, -45}},
    };
    for (const auto& c : cases) {
        // The cases share one transform, so the start state is put back before each call. Without
        // this the x scale of 2 from the first row would still be there when the second expects
        // {1, 5, 4}.
        t->SetLocalPosition(p);
        t->SetLocalScale(s);
        t->SetLocalEulerAngles(r);
        c.call(t);
        // Position gets a tolerance, while scale and Euler angles must match with ==, because a
        // setter should hand back the components it keeps exactly as they were.
        ExpectNear(t->localPosition(), c.position, c.name + " position");
        EXPECT_EQ(t->localScale(), c.scale) << c.name;
        EXPECT_EQ(t->localEulerAngles(), c.euler) << c.name;
    }
}

TEST_F(KivTransformSetters, GettersReportStoredValues) {
    // The expected 3 and 30 are the y scale and z angle written in SetUp.
    EXPECT_EQ(KivTransform::GetLocalScaleY(t), 3.0f);
    EXPECT_EQ(KivTransform::GetLocalRotationZ(t), 30.0f);
    // The stored Euler z comes back as written, not wrapped into some range.
    KivTransform::SetLocalRotationZ(t, 370.0f);
    EXPECT_EQ(KivTransform::GetLocalRotationZ(t), 370.0f);
}

// Under a moved, scaled and turned parent, world and local differ: the world setters must land
// the child at the requested world point with the other world components unchanged, and the
// local setters must work in the parent's space.
TEST_F(KivTransformSetters, WorldSettersOnAChildWorkInSceneSpace) {
    using K = KivTransform;
    // A quarter turn about z makes the parent's local x axis point along world y, and the uneven
    // scale of 2 and 4 shows up any mix-up of axes.
    t->SetLocalPosition({10, 20, 5});
    t->SetLocalScale({2, 4, 1});
    t->SetLocalEulerAngles({0, 0, 90});
    Transform* child = SceneObject::Create("B", t)->transform();

    // The expected result is a function, since a kept component depends on where the child was in
    // the world before the call.
    struct Case {
        std::string name;
        std::function<void(Transform*)> call;
        std::function<Vec3(Vec3)> expected;  // from the world position before
    };
    const std::vector<Case> cases = {
        {"SetX", [](Transform* x) { K::SetX(x, -3); },
         [](Vec3 b) {
             return Vec3{-3, b.y, b.z};
         }},
        {"SetY", [](Transform* x) { K::SetY(x, -3); },
         [](Vec3 b) {
             return Vec3{b.x, -3, b.z};
         }},
        {"SetZ", [](Transform* x) { K::SetZ(x, -3); },
         [](Vec3 b) {
             return Vec3{b.x, b.y, -3};
         }},
        {"SetXY", [](Transform* x) { K::SetXY(x, -3, 7); },
         [](Vec3 b) {
             return Vec3{-3, 7, b.z};
         }},
        {"SetXY(Vec2)",
         [](Transform* x) {
             K::SetXY(x, Vec2{-3, 7});
         },
         [](Vec3 b) {
             return Vec3{-3, 7, b.z};
         }},
        {"SetXYZ", [](Transform* x) { K::SetXYZ(x, -3, 7, 11); },
         [](Vec3) {
             return Vec3{-3, 7, 11};
         }},
        {"SetXYZ(Vec3)",
         [](Transform* x) {
             K::SetXYZ(x, Vec3{-3, 7, 11});
         },
         [](Vec3) {
             return Vec3{-3, 7, 11};
         }},
    };
    for (const auto& c : cases) {
        // Each case starts at local (1, 1, 1), which is world (6, 22, 6). SetX(-3) must then give
        // world (-3, 22, 6), and because of the turn that means changing local y from 1 to 3.25
        // while local x stays 1. A setter that wrote local x instead would fail.
        child->SetLocalPosition({1, 1, 1});
        const Vec3 before = child->position();
        c.call(child);
        ExpectNear(child->position(), c.expected(before), c.name);
    }

    // Local (1, 1, 1) under this parent sits at world (6, 22, 6); moving local x by one moves
    // the world point along the parent's turned, doubled x axis.
    child->SetLocalPosition({1, 1, 1});
    // Scaling (1, 1, 1) gives (2, 4, 1), the quarter turn makes that (-4, 2, 1), and adding (10,
    // 20, 5) gives (6, 22, 6).
    ExpectNear(child->position(), {6, 22, 6}, "start");
    K::SetLocalX(child, 2);
    ExpectNear(child->localPosition(), {2, 1, 1}, "SetLocalX local");
    // Local (2, 1, 1) scales to (4, 4, 1), turns to (-4, 4, 1) and lands on (6, 24, 6), so one
    // local step in x is two world units in y.
    ExpectNear(child->position(), {6, 24, 6}, "SetLocalX world");
}

TEST_F(KivTransformSetters, SetObjectActiveSwitchesTheOwningObject) {
    // The child is never switched itself; it shows that the helper acts on the object owning the
    // transform and that the change reaches what hangs below it.
    SceneObject* child = SceneObject::Create("B", t);
    KivTransform::SetObjectActive(t, false);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    KivTransform::SetObjectActive(t, true);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(KivTransformSetters, SpriteTint) {
    auto* sr = go->AddComponent<SpriteRenderer>();

    sr->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    // Only alpha may change; the three unequal colour channels would reveal one that was
    // overwritten or swapped.
    KivTransform::SetSpriteAlpha(sr, 0.5f);
    EXPECT_EQ(sr->color(), (Color{0.2f, 0.4f, 0.6f, 0.5f}));

    KivTransform::SetSpriteColor(sr, Color32{255, 0, 128, 255});
    // Channels are divided by 255, so 128 becomes about 0.502 and not 0.5. The alpha of 0.5 set
    // above is replaced by 1.
    EXPECT_EQ(sr->color(), (Color{1.0f, 0.0f, 128.0f / 255.0f, 1.0f}));

    // Alpha comes from the 8-bit colour too, not kept from before.
    KivTransform::SetSpriteColor(sr, Color32{0, 51, 255, 0});
    // 51 / 255 is 0.2, and an alpha byte of 0 makes the tint fully transparent.
    EXPECT_EQ(sr->color(), (Color{0.0f, 0.2f, 1.0f, 0.0f}));
}

}  // namespace
