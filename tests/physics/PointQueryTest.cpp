/*
 * Runs the 2D physics queries against box colliders in a small scene and compares the colliders
 * found, and their order, with a fixed list. A point can be queried in two ways, by
 * OverlapPointAll or by RaycastAll with a zero direction, and most point tests send the same point
 * through both and expect the same answer. Two tables drive the containment and filtering cases;
 * the single tests cover ordering, copies, movement, output handling and allocation. The last two
 * tests cast rays with a real length, where distance ranks before depth.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics2D.h"
#include "platform/scene/Scene.h"
#include "support/CountingNew.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::TestEngine;

namespace {

constexpr int kAll = Physics2D::kAllLayers;

std::vector<BoxCollider*> Overlap(Vec2 p, int mask = kAll) {
    std::vector<BoxCollider*> out;
    Physics2D::OverlapPointAll(p, mask, out);
    return out;
}

// A zero direction and zero length turn the ray cast into a point query. Each hit must then report
// the query point itself at distance 0, which is checked here so that callers need compare only
// the colliders.
std::vector<BoxCollider*> PointCast(Vec2 p, int mask = kAll) {
    std::vector<RaycastHit2D> hits;
    Physics2D::RaycastAll(p, {0, 0}, 0.0f, mask, hits);
    std::vector<BoxCollider*> out;
    for (const auto& h : hits) {
        EXPECT_EQ(h.point, p);
        EXPECT_EQ(h.distance, 0.0f);
        out.push_back(h.collider);
    }
    return out;
}

// The position is local to the parent. The tests count on a new collider being a 1 by 1 box
// centred on its object, so it reaches 0.5 to each side.
BoxCollider* MakeBox(const char* name, Vec3 position = {}, Transform* parent = nullptr) {
    SceneObject* go = SceneObject::Create(name, parent);
    go->transform()->SetLocalPosition(position);
    return go->AddComponent<BoxCollider>();
}

// The parent gets only parentScale; the other transform values go to the child that holds the box.
// Size and offset are in the child's own space, so they turn, stretch and mirror with it.
struct ContainCase {
    const char* name;
    Vec3 parentScale;
    Vec3 position;
    float rotation;  // degrees about z
    Vec3 scale;
    Vec2 size;
    Vec2 offset;
    Vec2 point;
    bool inside;
};

// Points are chosen close to an edge, so that a small error flips the result. MovedObject covers x
// 2 to 4 and y -2.5 to -1.5, just around (3.9, -2.4). Rot45OffAxis maps (0.6, 0) to about (0.42,
// -0.42) in the bar's space, past its half height of 0.1. Rot90TurnsOffset carries the offset (1,
// 0) to (0, 1), so the box spans y 0.5 to 1.5. Edges count as inside, and a negative size is an
// empty box, not a flipped one. With a depth scale of 0 the 3D transform has no inverse, yet the
// 2D answer must hold.
const ContainCase kContainCases[] = {
    {"AxisInside", {1, 1, 1}, {}, 0, {1, 1, 1}, {1, 1}, {}, {0.4f, -0.4f}, true},
    {"AxisOutside", {1, 1, 1}, {}, 0, {1, 1, 1}, {1, 1}, {}, {0.6f, 0}, false},
    {"AxisEdgeCounts", {1, 1, 1}, {}, 0, {1, 1, 1}, {1, 1}, {}, {0.5f, 0.5f}, true},
    {"MovedObject", {1, 1, 1}, {3, -2, 7}, 0, {1, 1, 1}, {2, 1}, {}, {3.9f, -2.4f}, true},
    {"OffsetMovesBox", {1, 1, 1}, {}, 0, {1, 1, 1}, {1, 1}, {2, 0}, {2.3f, 0}, true},
    {"OffsetLeavesCentre", {1, 1, 1}, {}, 0, {1, 1, 1}, {1, 1}, {2, 0}, {0, 0}, false},
    // A long thin bar turned 45 degrees covers the diagonal and no longer the x axis.
    {"Rot45OnDiagonal", {1, 1, 1}, {}, 45, {1, 1, 1}, {2, 0.2f}, {}, {0.6f, 0.6f}, true},
    {"Rot45OffAxis", {1, 1, 1}, {}, 45, {1, 1, 1}, {2, 0.2f}, {}, {0.6f, 0}, false},
    {"Rot90Upright", {1, 1, 1}, {}, 90, {1, 1, 1}, {2, 0.2f}, {}, {0, 0.9f}, true},
    {"Rot90NotFlat", {1, 1, 1}, {}, 90, {1, 1, 1}, {2, 0.2f}, {}, {0.9f, 0}, false},
    {"Rot90TurnsOffset", {1, 1, 1}, {}, 90, {1, 1, 1}, {1, 1}, {1, 0}, {0, 1.2f}, true},
    // Parent scale 3 on x: the child at local x 1 sits at world 3 and is 3 wide.
    {"ScaledParentWide", {3, 1, 1}, {1, 0, 0}, 0, {1, 1, 1}, {1, 1}, {}, {4.4f, 0}, true},
    {"ScaledParentEnd", {3, 1, 1}, {1, 0, 0}, 0, {1, 1, 1}, {1, 1}, {}, {4.6f, 0}, false},
    {"ScaledParentHeight", {3, 1, 1}, {1, 0, 0}, 0, {1, 1, 1}, {1, 1}, {}, {3, 0.6f}, false},
    {"MirrorMovesOffset", {1, 1, 1}, {}, 0, {-1, 1, 1}, {1, 1}, {1, 0}, {-1.2f, 0}, true},
    {"MirrorLeavesOriginal", {1, 1, 1}, {}, 0, {-1, 1, 1}, {1, 1}, {1, 0}, {1, 0}, false},
    {"ZeroWidth", {1, 1, 1}, {}, 0, {1, 1, 1}, {0, 1}, {}, {0, 0}, false},
    {"NegativeHeight", {1, 1, 1}, {}, 0, {1, 1, 1}, {1, -1}, {}, {0, 0}, false},
    // A flattened object covers no area, even at its own centre.
    {"ZeroScale", {1, 1, 1}, {}, 0, {0, 1, 1}, {1, 1}, {}, {0, 0}, false},
    // Depth scale and z position do not matter to a 2D query.
    {"ZeroDepthScaleInside", {1, 1, 1}, {3, 0, -4}, 0, {1, 1, 0}, {1, 1}, {}, {3.2f, 0.2f}, true},
    {"ZeroDepthScaleOutside", {1, 1, 1}, {3, 0, -4}, 0, {1, 1, 0}, {1, 1}, {}, {3.7f, 0}, false},
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside the
// struct. Without it a failing case is printed as raw bytes.
void PrintTo(const ContainCase& c, std::ostream* os) {
    *os << c.name;
}

class Containment : public ::testing::TestWithParam<ContainCase> {};

TEST_P(Containment, PointQueriesAgree) {
    const ContainCase& c = GetParam();
    TestEngine e;
    // The box always hangs under a parent, even at scale 1, so that each case goes through the
    // same world transform chain.
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform()->SetLocalScale(c.parentScale);
    BoxCollider* box = MakeBox("Box", c.position, parent->transform());
    box->transform()->SetLocalEulerAngles({0, 0, c.rotation});
    box->transform()->SetLocalScale(c.scale);
    box->size = c.size;
    box->offset = c.offset;

    std::vector<BoxCollider*> expected;
    if (c.inside) expected.push_back(box);
    EXPECT_EQ(Overlap(c.point), expected);
    EXPECT_EQ(PointCast(c.point), expected);
}

// The case name becomes part of the test name, so names must be unique within the table and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Containment, ::testing::ValuesIn(kContainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One collider on layer 8 at the origin; each case changes something and queries the origin.
struct FilterCase {
    const char* name;
    // Lambdas without captures convert to this plain function pointer. The engine is passed so
    // that a case can run a frame.
    void (*change)(TestEngine&, BoxCollider*);
    int mask;
    bool found;
};

// The mask holds one bit per layer, so 256 is 1 << 8, the layer the test puts the box on. Layer 40
// has no bit in a 32-bit mask, so not even kAll finds it. Disabling, deactivating and
// DestroyImmediate must show in the very next query, while Destroy waits for the frame's end,
// hence the Step in those cases. The cases that switch something off and on again expect exactly
// one hit, so a collider registered twice would fail too.
const FilterCase kFilterCases[] = {
    {"Untouched", [](TestEngine&, BoxCollider*) {}, kAll, true},
    {"MaskOfItsLayer", [](TestEngine&, BoxCollider*) {}, 256, true},
    {"MaskOfAnotherLayer", [](TestEngine&, BoxCollider*) {}, 1 << 3, false},
    {"MovedToAnotherLayer", [](TestEngine&, BoxCollider* b) { b->sceneObject()->SetLayer(3); }, 256,
     false},
    {"OutOfRangeLayer", [](TestEngine&, BoxCollider* b) { b->sceneObject()->SetLayer(40); }, kAll,
     false},
    {"ComponentDisabled", [](TestEngine&, BoxCollider* b) { b->SetEnabled(false); }, kAll, false},
    {"ComponentReenabled",
     [](TestEngine&, BoxCollider* b) {
         b->SetEnabled(false);
         b->SetEnabled(true);
     },
     kAll, true},
    {"ObjectInactive", [](TestEngine&, BoxCollider* b) { b->sceneObject()->SetActive(false); },
     kAll, false},
    {"ParentInactive",
     [](TestEngine&, BoxCollider* b) { b->transform()->parent()->sceneObject()->SetActive(false); },
     kAll, false},
    {"ParentReactivated",
     [](TestEngine&, BoxCollider* b) {
         b->transform()->parent()->sceneObject()->SetActive(false);
         b->transform()->parent()->sceneObject()->SetActive(true);
     },
     kAll, true},
    {"ComponentDestroyedNow", [](TestEngine&, BoxCollider* b) { DestroyImmediate(b); }, kAll,
     false},
    {"ComponentDestroyedAtFrameEnd",
     [](TestEngine& e, BoxCollider* b) {
         Destroy(b);
         e.Step();
     },
     kAll, false},
    {"ParentDestroyedAtFrameEnd",
     [](TestEngine& e, BoxCollider* b) {
         Destroy(b->transform()->parent()->sceneObject());
         e.Step();
     },
     kAll, false},
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

class Filtering : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filtering, OnlyLiveCollidersOnMaskedLayers) {
    const FilterCase& c = GetParam();
    TestEngine e;
    SceneObject* parent = SceneObject::Create("Parent");
    BoxCollider* box = MakeBox("Box", {}, parent->transform());
    box->sceneObject()->SetLayer(8);
    // One frame runs before the change, so that the change meets a collider that has already lived
    // through a frame.
    e.Step();
    c.change(e, box);
    // Compares sizes instead of pointers, because some changes have destroyed the box by now and
    // left the pointer dangling.
    EXPECT_EQ(Overlap({0, 0}, c.mask).size(), c.found ? 1u : 0u);
    EXPECT_EQ(PointCast({0, 0}, c.mask).size(), c.found ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Filtering, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The component is added to an object that is already inactive, so activation has to make it
// findable later, with no frame stepped in between.
TEST(PointQuery, ColliderAddedWhileInactiveCountsOnceActivated) {
    TestEngine e;
    SceneObject* go = SceneObject::Create("Late");
    go->SetActive(false);
    auto* box = go->AddComponent<BoxCollider>();
    EXPECT_TRUE(Overlap({0, 0}).empty());
    go->SetActive(true);
    EXPECT_EQ(Overlap({0, 0}), std::vector<BoxCollider*>{box});
}

// A smaller world z is nearer the front. The boxes are made in an order that differs from their
// depth order, so returning them as created would fail.
TEST(PointQuery, FrontMostFirstByWorldZ) {
    TestEngine e;
    BoxCollider* back = MakeBox("Back", {0, 0, 2});
    BoxCollider* front = MakeBox("Front", {0.2f, 0, -1});
    BoxCollider* middle = MakeBox("Middle", {0, 0.2f, 0.5f});
    // World z, not local: a child at local 0 under a parent at -3 is in front of all.
    SceneObject* near = SceneObject::Create("Near");
    near->transform()->SetLocalPosition({0, 0, -3});
    BoxCollider* nearest = MakeBox("Child", {}, near->transform());
    // The foremost box of the scene, but it covers x 4.5 to 5.5 and must stay out of the result.
    MakeBox("Elsewhere", {5, 0, -10});

    std::vector<BoxCollider*> expected{nearest, front, middle, back};
    EXPECT_EQ(Overlap({0.1f, 0.1f}), expected);
    EXPECT_EQ(PointCast({0.1f, 0.1f}), expected);
}

// All three boxes share z 0 and differ only in creation order, which must break the tie. The first
// is registered anew through its component and the second through its object.
TEST(PointQuery, EqualZKeepsCreationOrderWhateverTheRegistrationOrder) {
    TestEngine e;
    BoxCollider* a = MakeBox("A");
    BoxCollider* b = MakeBox("B");
    BoxCollider* c = MakeBox("C");
    // Re-enabling re-registers, so the first-made ends up last in the live list.
    a->SetEnabled(false);
    a->SetEnabled(true);
    b->sceneObject()->SetActive(false);
    b->sceneObject()->SetActive(true);
    EXPECT_EQ(Overlap({0, 0}), (std::vector<BoxCollider*>{a, b, c}));
    EXPECT_EQ(PointCast({0, 0}), (std::vector<BoxCollider*>{a, b, c}));
}

TEST(PointQuery, InstantiatedCopyCountsAsCreatedWhenCopied) {
    TestEngine e;
    BoxCollider* original = MakeBox("Original");
    original->size = {2, 2};
    original->offset = {0.5f, 0};
    // Made between the original and its copy, so the expected order shows that the copy ranks by
    // its own creation and not by its source's.
    BoxCollider* later = MakeBox("Later");
    SceneObject* copy = SceneObject::Instantiate(*original->sceneObject());
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<BoxCollider>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->size, Vec2(2, 2));
    EXPECT_EQ(copied->offset, Vec2(0.5f, 0));

    // The original and the copy are 2 wide and shifted by 0.5, so they span x -0.5 to 1.5. The
    // plain box ends at 0.5.
    EXPECT_EQ(Overlap({0, 0}), (std::vector<BoxCollider*>{original, later, copied}));
    // The copied settings reach x = 1.3; the plain collider does not.
    EXPECT_EQ(Overlap({1.3f, 0}), (std::vector<BoxCollider*>{original, copied}));
}

TEST(PointQuery, CopyOfInactiveTemplateWaitsForActivation) {
    TestEngine e;
    BoxCollider* tpl = MakeBox("Template");
    tpl->sceneObject()->SetActive(false);
    // The copy takes over the template's inactive state. Activating it later leaves the template
    // hidden, so the copy alone is found.
    SceneObject* copy = SceneObject::Instantiate(*tpl->sceneObject());
    EXPECT_TRUE(Overlap({0, 0}).empty());
    copy->SetActive(true);
    EXPECT_EQ(Overlap({0, 0}), std::vector<BoxCollider*>{copy->GetComponent<BoxCollider>()});
}

// Queries run between the moves with no frame stepped, so a position remembered from an earlier
// query or updated once per frame would be caught.
TEST(PointQuery, MovedObjectIsFoundAtItsNewPlace) {
    TestEngine e;
    SceneObject* holder = SceneObject::Create("Holder");
    BoxCollider* box = MakeBox("Box", {}, holder->transform());
    ASSERT_EQ(Overlap({0, 0}).size(), 1u);

    box->transform()->SetLocalPosition({5, 0, 0});
    EXPECT_TRUE(Overlap({0, 0}).empty());
    EXPECT_EQ(Overlap({5, 0}).size(), 1u);

    // Moving or turning an ancestor moves the collider too.
    holder->transform()->SetLocalPosition({0, 3, 0});
    EXPECT_TRUE(Overlap({5, 0}).empty());
    EXPECT_EQ(Overlap({5, 3}).size(), 1u);
    // The quarter turn carries the child's local (5, 0) to (0, 5); with the holder at (0, 3) the
    // box ends up at (0, 8).
    holder->transform()->SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(Overlap({5, 3}).empty());
    EXPECT_EQ(PointCast({0, 8}).size(), 1u);
}

TEST(PointQuery, ClearsOutputAndReturnsCount) {
    TestEngine e;
    MakeBox("A");
    MakeBox("B");
    // Filled beforehand with three entries, more than the query finds, so leftovers would show in
    // the size.
    std::vector<BoxCollider*> out{nullptr, nullptr, nullptr};
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}, kAll, out), 2);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(Physics2D::OverlapPointAll({9, 9}, kAll, out), 0);
    EXPECT_TRUE(out.empty());

    std::vector<RaycastHit2D> hits(4);
    // With a zero direction the reach of 100 has no effect: this is still a point query that finds
    // the two boxes at the origin.
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {0, 0}, 100.0f, kAll, hits), 2);
    EXPECT_EQ(hits.size(), 2u);
}

TEST(PointQuery, WarmQueryAllocatesNothing) {
    TestEngine e;
    // The centres lie at x 0 to 0.4, so each box covers (0.2, 0) and lies across the x axis. Depth
    // runs from 50 down to 1, the reverse of creation order, which gives the sort real work.
    for (int i = 0; i < 50; ++i)
        MakeBox("Box", {static_cast<float>(i % 5) * 0.1f, 0, static_cast<float>(50 - i)});
    std::vector<BoxCollider*> out;
    std::vector<RaycastHit2D> hits;
    // Room for the 50 results is set aside up front, as a growing output vector would be counted
    // as well.
    out.reserve(64);
    hits.reserve(64);

    int found = 0, cast = 0, swept = 0, allocated = 0;
    {
        // The scope holds just the queries and the reading of the count. The expectations come
        // after it because the test framework may allocate on its own.
        TestSupport::AllocationCounter counter;
        found = Physics2D::OverlapPointAll({0.2f, 0}, kAll, out);
        cast = Physics2D::RaycastAll({0.2f, 0}, {0, 0}, 0.0f, kAll, hits);
        swept = Physics2D::RaycastAll({-5, 0}, {1, 0}, 10.0f, kAll, hits);
        allocated = counter.count();
    }

    EXPECT_EQ(found, 50);
    EXPECT_EQ(cast, 50);
    EXPECT_EQ(swept, 50);
    EXPECT_EQ(allocated, 0);
}

TEST(Raycast, SegmentHitsNearestFirstWithinReach) {
    TestEngine e;
    // Depth and distance are set against each other here: the far box is in front by z and the
    // near one behind, yet distance must decide.
    BoxCollider* far = MakeBox("Far", {6, 0, -5});
    BoxCollider* near = MakeBox("Near", {2, 0, 5});
    BoxCollider* turned = MakeBox("Turned", {4, 0, 0});
    turned->transform()->SetLocalEulerAngles({0, 0, 45});  // a diamond: its corner faces us
    MakeBox("Behind", {-2, 0, 0});
    // Its near side is at 11.5, beyond the reach of 10. If the direction (3, 0) were used without
    // normalising, the ray would run to 30 and hit it.
    MakeBox("Beyond", {12, 0, 0});
    MakeBox("Aside", {4, 2, 0});

    std::vector<RaycastHit2D> hits;
    // A non-unit direction only gives the way; distance is in world units.
    ASSERT_EQ(Physics2D::RaycastAll({0, 0}, {3, 0}, 10.0f, kAll, hits), 3);
    EXPECT_EQ(hits[0].collider, near);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hits[0].point.x, 1.5f, 1e-5f);
    EXPECT_EQ(hits[1].collider, turned);
    // The half diagonal of a unit square is about 0.707, so the corner lies at 3.293. That is also
    // why the reach of 3 used below misses this box.
    EXPECT_NEAR(hits[1].distance, 4.0f - 0.70710678f, 1e-5f);
    EXPECT_EQ(hits[2].collider, far);
    EXPECT_NEAR(hits[2].distance, 5.5f, 1e-5f);
    EXPECT_NEAR(hits[2].point.y, 0.0f, 1e-5f);

    // A short segment stops before the turned box.
    ASSERT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}, 3.0f, kAll, hits), 1);
    EXPECT_EQ(hits[0].collider, near);
}

// The two boxes around the origin tie at distance 0, so z ranks them. The third has the smallest z
// of all but comes last, since its side is 3 - 0.5 = 2.5 away.
TEST(Raycast, OriginInsideHitsAtZeroThenByDepth) {
    TestEngine e;
    BoxCollider* back = MakeBox("Back", {0, 0, 1});
    BoxCollider* front = MakeBox("Front", {0, 0, -1});
    BoxCollider* ahead = MakeBox("Ahead", {0, 3, -9});
    std::vector<RaycastHit2D> hits;
    ASSERT_EQ(Physics2D::RaycastAll({0, 0}, {0, 1}, 5.0f, kAll, hits), 3);
    EXPECT_EQ(hits[0].collider, front);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, Vec2(0, 0));
    EXPECT_EQ(hits[1].collider, back);
    EXPECT_EQ(hits[2].collider, ahead);
    EXPECT_NEAR(hits[2].distance, 2.5f, 1e-5f);
    // A negative reach is only the origin.
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {0, 1}, -5.0f, kAll, hits), 2);
}

}  // namespace
