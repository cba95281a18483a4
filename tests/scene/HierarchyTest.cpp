/*
 * Checks how transforms form a tree: lookup by name or path, conversion between local and world
 * space, reparenting and sibling order. The expected positions can be followed by hand, since a
 * local point is scaled, rotated and then moved by its parent. Results that went through a
 * rotation are compared with ExpectNear, because float trigonometry is not exact.
 */
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::TestEngine;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST(Hierarchy, FindByNameAndSlashPath) {
    TestEngine e;
    SceneObject* canvas = SceneObject::Create("Canvas");
    SceneObject* scroll = SceneObject::Create("ScrollRect", canvas->transform());
    SceneObject* grid = SceneObject::Create("Grid", scroll->transform());
    SceneObject* hidden = SceneObject::Create("Hidden", canvas->transform());
    hidden->SetActive(false);

    EXPECT_EQ(e.scene.Find("Canvas"), canvas);
    // The scene search reaches a grandchild by its bare name.
    EXPECT_EQ(e.scene.Find("Grid"), grid);
    EXPECT_EQ(e.scene.Find("Canvas/ScrollRect/Grid"), grid);
    EXPECT_EQ(e.scene.Find("Hidden"), nullptr);  // the scene search sees active objects only
    EXPECT_EQ(canvas->transform()->Find("Hidden"), hidden->transform());  // a path sees all
    EXPECT_EQ(canvas->transform()->Find("ScrollRect/Grid"), grid->transform());
    EXPECT_EQ(canvas->transform()->Find("ScrollRect/Nope"), nullptr);
    EXPECT_EQ(canvas->transform()->Find("Grid"), nullptr);  // only direct children by name
    EXPECT_EQ(e.scene.Find("Nope"), nullptr);
}

TEST(Hierarchy, WorldAndLocalConversions) {
    TestEngine e;
    SceneObject* parent = SceneObject::Create("P");
    parent->transform()->SetLocalPosition({2, 1, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 1});
    SceneObject* child = SceneObject::Create("C", parent->transform());
    child->transform()->SetLocalPosition({1, 0, -1});

    // Rotating (1,0) by 90° gives (0,1), scaled by 2, moved by (2,1).
    ExpectNear(child->transform()->position(), {2, 3, -1});
    // The inverse takes the steps backwards: (2, 3) - (2, 1) = (0, 2), turned by -90° to (2, 0),
    // halved to (1, 0).
    ExpectNear(parent->transform()->InverseTransformPoint({2, 3, -1}), {1, 0, -1});

    child->transform()->SetPosition({0, 1, 0});
    ExpectNear(child->transform()->position(), {0, 1, 0});
    // (0, 1) - (2, 1) = (-2, 0), turned back to (0, 2) and halved to (0, 1). That this equals the
    // world position is a coincidence of the numbers.
    ExpectNear(child->transform()->localPosition(), {0, 1, 0});

    // Moving the parent moves the child's cached world position too.
    parent->transform()->SetLocalPosition({3, 1, 0});
    ExpectNear(child->transform()->position(), {1, 1, 0});
    // The child has no rotation of its own, so it shows the parent's 90°.
    EXPECT_FLOAT_EQ(child->transform()->eulerAngles().z, 90.0f);
}

TEST(Hierarchy, ReparentKeepingOrNotKeepingTheWorldPosition) {
    TestEngine e;
    SceneObject* a = SceneObject::Create("A");
    a->transform()->SetLocalPosition({5, 0, 0});
    a->transform()->SetLocalScale({2, 2, 2});
    a->transform()->SetLocalEulerAngles({0, 0, 30});
    SceneObject* obj = SceneObject::Create("Obj");
    obj->transform()->SetLocalPosition({1, 1, 0});

    // To keep the world placement, the local values must cancel the parent's: the scale becomes
    // 0.5 and the rotation -30°.
    obj->transform()->SetParent(a->transform(), true);
    ExpectNear(obj->transform()->position(), {1, 1, 0});
    ExpectNear(obj->transform()->lossyScale(), {1, 1, 1});
    EXPECT_NEAR(obj->transform()->eulerAngles().z, 0.0f, 1e-4f);

    // This time the local values stay and the world position changes, from (1, 1) to about (-1.48,
    // 1.43).
    obj->transform()->SetParent(nullptr, false);
    EXPECT_EQ(obj->transform()->parent(), nullptr);
    EXPECT_EQ(e.scene.rootCount(), 2);
    ExpectNear(obj->transform()->position(), obj->transform()->localPosition());

    TestSupport::LogCapture logs;
    a->transform()->SetParent(obj->transform());
    // The first object is already below obj, so accepting this would leave a loop with no root.
    // The call changes nothing and logs a message instead.
    obj->transform()->SetParent(a->transform());  // a cycle: refused
    EXPECT_EQ(obj->transform()->parent(), nullptr);
    EXPECT_TRUE(logs.Contains("descendant"));
}

TEST(Hierarchy, SiblingOrder) {
    TestEngine e;
    SceneObject* p = SceneObject::Create("P");
    SceneObject* a = SceneObject::Create("a", p->transform());
    SceneObject* b = SceneObject::Create("b", p->transform());
    SceneObject* c = SceneObject::Create("c", p->transform());
    // The order a, b, c becomes b, c, a.
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(p->GetChild(2), a);
    // The order b, c, a becomes c, b, a; b moves up by one and a keeps index 2.
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(p->GetChild(0), c);
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
}
