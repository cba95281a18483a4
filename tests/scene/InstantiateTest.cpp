/*
 * Checks that SceneObject::Instantiate makes an independent deep copy of a subtree. A copied
 * component takes over the field values, then RemapReferences points references inside the subtree
 * at their copied counterparts, and OnCreate runs after that; Holder records enough to show this
 * order. An inactive template gives an inactive copy, which starts once it is switched on.
 */
#include <gtest/gtest.h>

#include "platform/scene/CloneMap.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::TestEngine;

namespace {

// A component with a setting, a reference into its own subtree and one outside it.
struct Holder : ComponentT<Holder> {
    int value = 0;
    int creates = 0;
    Ref<Transform> inside;
    Ref<SceneObject> outside;
    // Left out of RemapReferences, so its value in the copy shows what inside held when the copy's
    // OnCreate ran.
    Ref<Transform> createdSawInside;
    void OnCreate() override {
        ++creates;
        createdSawInside = inside;
    }
    void RemapReferences(const CloneMap& map) override {
        // A reference not passed through the map would still point into the template. Remap gives
        // back a reference to something outside the copied subtree unchanged.
        inside = map.Remap(inside);
        outside = map.Remap(outside);
    }
};

}  // namespace

TEST(Instantiate, CopiesComponentsChildrenAndTransformsDeeply) {
    TestEngine e;
    SceneObject* elsewhere = SceneObject::Create("Elsewhere");
    SceneObject* tpl = SceneObject::Create("Balloon");
    tpl->SetLayer(8);
    tpl->transform()->SetLocalPosition({1, 2, 3});
    tpl->transform()->SetLocalScale({2, 2, 1});
    SceneObject* string = SceneObject::Create("String", tpl->transform());
    string->transform()->SetLocalPosition({0, -1, 0});
    SceneObject* knot = SceneObject::Create("Knot", string->transform());
    knot->SetActive(false);
    // OnCreate runs during this call, before inside is set, so the template ends up with creates
    // at 1 and a null createdSawInside.
    auto* h = tpl->AddComponent<Holder>();
    h->value = 42;
    h->inside = knot->transform();
    h->outside = elsewhere;

    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    SceneObject* copy = SceneObject::Instantiate(*tpl, parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, tpl);
    EXPECT_EQ(copy->name(), "Balloon");
    EXPECT_EQ(copy->layer(), 8);
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->transform()->localPosition(), Vec3(1, 2, 3));
    // The local position is copied unchanged, so the new parent shifts the world position: 10 + 1
    // = 11. Small whole numbers are exact in float, so plain equality works.
    EXPECT_EQ(copy->transform()->position(), Vec3(11, 2, 3));

    // Knot is inactive, yet a path lookup still finds it.
    Transform* copyKnot = copy->transform()->Find("String/Knot");
    ASSERT_NE(copyKnot, nullptr);
    EXPECT_NE(copyKnot, knot->transform());
    EXPECT_FALSE(copyKnot->sceneObject()->activeSelf());
    // world position of String: 11 + 0, 2 + (-1 * 2)
    EXPECT_EQ(copy->transform()->Find("String")->position(), Vec3(11, 0, 3));

    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_NE(hc, h);
    EXPECT_EQ(hc->value, 42);
    EXPECT_EQ(hc->inside.Get(), copyKnot);            // remapped into the copy
    EXPECT_EQ(hc->createdSawInside.Get(), copyKnot);  // remapped before OnCreate
    EXPECT_EQ(hc->outside.Get(), elsewhere);          // outside the subtree: kept
    EXPECT_EQ(hc->creates, 2);                        // copied count 1, then its own OnCreate

    // The copy lives on when the template goes.
    DestroyImmediate(tpl);
    EXPECT_EQ(hc->value, 42);
    EXPECT_EQ(copy->transform()->Find("String/Knot"), copyKnot);
}

TEST(Instantiate, CopyOfAnInactiveTemplateStaysInactiveAndDoesNotStart) {
    struct Ticker : ComponentT<Ticker> {
        int ticks = 0;
        void Tick() override { ++ticks; }
    };
    TestEngine e;
    SceneObject* tpl = SceneObject::Create("Tpl");
    tpl->AddComponent<Ticker>();
    tpl->SetActive(false);
    SceneObject* copy = SceneObject::Instantiate(*tpl);
    e.Step(2);
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_EQ(copy->GetComponent<Ticker>()->ticks, 0);
    copy->SetActive(true);
    e.Step(2);
    // Both frames count, so the copy starts and ticks in the first frame after it is activated.
    // The template stays at 0 because it was switched off before any frame ran.
    EXPECT_EQ(copy->GetComponent<Ticker>()->ticks, 2);
    EXPECT_EQ(tpl->GetComponent<Ticker>()->ticks, 0);
}
