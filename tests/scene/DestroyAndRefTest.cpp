/*
 * Checks when destroyed objects really go and how Ref reports it. Destroy waits until the frame
 * ends while DestroyImmediate acts inside the call, and after either one the references to the
 * target compare equal to null. OnDestroy calls are counted through a pointer to a local int,
 * because the component itself is gone when the count is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::TestEngine;

namespace {

struct Counter : ComponentT<Counter> {
    int* destroyed = nullptr;
    int ticks = 0;
    void Tick() override { ++ticks; }
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

// Destroys a target during its own tick.
struct Killer : ComponentT<Killer> {
    // A Ref rather than a raw pointer: it turns null once the target has gone, so later ticks
    // return early instead of destroying it twice.
    Ref<SceneObject> target;
    bool immediate = false;
    void Tick() override {
        if (!target) return;
        if (immediate) {
            DestroyImmediate(target.Get());
        } else {
            Destroy(target.Get());
        }
    }
};

}  // namespace

TEST(DestroyAndRef, DeferredDestroyKeepsTheObjectUntilTheEndOfTheFrame) {
    TestEngine e;
    int destroyed = 0;
    SceneObject* victim = SceneObject::Create("Victim");
    SceneObject::Create("Child", victim->transform())->AddComponent<Counter>()->destroyed =
        &destroyed;
    // References are taken before the destruction, as the raw pointers must not be used once the
    // frame has ended.
    Ref<SceneObject> ref(victim);
    Ref<Transform> childTransform(victim->transform()->GetChild(0));
    Destroy(victim);
    EXPECT_TRUE(ref);  // still there for the rest of the frame
    EXPECT_EQ(destroyed, 0);
    e.Step();
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(childTransform == nullptr);
    // The counter sits on the child, so this shows that destroying an object takes its children
    // along.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(e.scene.rootCount(), 0);
}

TEST(DestroyAndRef, ImmediateDestroyNullsReferencesAtOnce) {
    TestEngine e;
    int destroyed = 0;
    SceneObject* go = SceneObject::Create("Go");
    auto* c = go->AddComponent<Counter>();
    c->destroyed = &destroyed;
    Ref<Counter> cref(c);
    Ref<SceneObject> gref(go);
    // Removing a component leaves its object alive, so gref holds until the object itself is
    // destroyed.
    DestroyImmediate(c);
    EXPECT_TRUE(cref == nullptr);
    EXPECT_TRUE(gref);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(go->GetComponent<Counter>(), nullptr);
    DestroyImmediate(go);
    EXPECT_TRUE(gref == nullptr);
}

TEST(DestroyAndRef, ReusedSlotDoesNotResurrectAnOldReference) {
    TestEngine e;
    SceneObject* a = SceneObject::Create("A");
    Ref<SceneObject> old(a);
    DestroyImmediate(a);
    SceneObject* b = SceneObject::Create("B");  // likely takes the freed slot
    // Even if B sits in the same slot, old must not refer to it, so a Ref has to tell successive
    // occupants apart.
    EXPECT_TRUE(old == nullptr);
    EXPECT_EQ(Ref<SceneObject>(b)->name(), "B");
}

TEST(DestroyAndRef, DestroyingAnotherObjectDuringTicksIsSafe) {
    for (bool immediate : {false, true}) {
        // Each mode gets a fresh engine, so no objects carry over into the root count.
        TestEngine e;
        SceneObject* killerObj = SceneObject::Create("Killer");
        SceneObject* victim = SceneObject::Create("Victim");
        auto* counter = victim->AddComponent<Counter>();
        Ref<Counter> cref(counter);
        auto* k = killerObj->AddComponent<Killer>();
        k->target = victim;
        k->immediate = immediate;
        e.Step();
        EXPECT_TRUE(cref == nullptr) << "immediate=" << immediate;
        // The killer's target is null by now; this frame runs its early return and leaves it as
        // the only root.
        e.Step();
        EXPECT_EQ(e.scene.rootCount(), 1);
    }
}

TEST(DestroyAndRef, SceneTeardownRunsOnDestroyOfEverything) {
    // Declared outside the block because the engine's destructor still leads to writes to it: one
    // from the root, one from the child.
    int destroyed = 0;
    {
        TestEngine e;
        SceneObject* root = SceneObject::Create("Root");
        root->AddComponent<Counter>()->destroyed = &destroyed;
        SceneObject::Create("Child", root->transform())->AddComponent<Counter>()->destroyed =
            &destroyed;
    }
    EXPECT_EQ(destroyed, 2);
}
