#include <gtest/gtest.h>

#include <vector>

#include "platform/pool/PoolSet.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "support/TestEngine.h"

using Engine::PoolSet;
using Engine::PoolSettings;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Transform;
using Engine::Vec3;

namespace {

// A pool set on its own root and a hidden template to copy, as a view's layout holds one.
class PoolSetTest : public ::testing::Test {
  protected:
    // The template stays outside the pool root, so the root's child count covers instances alone.
    // Its one child lets a test tell a deep copy from a shallow one.
    void SetUp() override {
        root = SceneObject::Create("Pools");
        set = root->AddComponent<PoolSet>();
        prefab = SceneObject::Create("Dot");
        SceneObject::Create("Child", prefab->transform());
        prefab->SetActive(false);
    }

    // The fifo flag decides what happens at the limit: true takes back the oldest live instance,
    // false refuses the spawn. Settings not named here keep their defaults.
    static PoolSettings Capped(int preload, int limit, bool fifo) {
        PoolSettings s;
        s.preloadAmount = preload;
        s.limitInstances = true;
        s.limitAmount = limit;
        s.limitFifo = fifo;
        return s;
    }

    TestSupport::TestEngine e;
    SceneObject* root = nullptr;
    PoolSet* set = nullptr;
    SceneObject* prefab = nullptr;
};

}  // namespace

TEST_F(PoolSetTest, PreloadsIdleCopiesAndSpawnsThemWhereAsked) {
    Engine::ObjectPool* pool = set->CreatePool("Dot", prefab, Capped(3, 10, true));
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(root->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(root->GetChild(i)->activeSelf());
        EXPECT_EQ(root->GetChild(i)->childCount(), 1);  // a deep copy
    }

    SceneObject* parent = SceneObject::Create("Layer");
    // The given parent applies while the instance is live; the return below moves it back under
    // the pool root.
    Transform* t = set->Spawn("Dot", Vec3{2, 3, 0}, parent->transform());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->sceneObject()->activeInHierarchy());
    EXPECT_EQ(t->parent(), parent->transform());
    EXPECT_FLOAT_EQ(t->position().x, 2.0f);
    EXPECT_FLOAT_EQ(t->position().y, 3.0f);
    EXPECT_EQ(pool->liveCount(), 1);
    EXPECT_EQ(pool->count(), 3);  // taken from the preloaded ones

    EXPECT_TRUE(set->Despawn(t));
    EXPECT_FALSE(t->sceneObject()->activeSelf());
    EXPECT_EQ(t->parent(), root->transform());
    EXPECT_EQ(pool->idleCount(), 3);
    // A second return of the same instance is refused, not counted twice.
    TestSupport::LogCapture log;
    // The caller may still hold the pointer after a return. Counting it twice would put one
    // instance in the idle list twice and lend it to two users.
    EXPECT_FALSE(set->Despawn(t));
    EXPECT_EQ(pool->idleCount(), 3);
}

TEST_F(PoolSetTest, AtTheLimitReusesTheOldestOrRefuses) {
    struct Case {
        bool fifo;
        bool expectReuse;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.fifo);
        // Frees the name for the second case; otherwise CreatePool would hand back the first pool
        // with its old fifo setting.
        set->DropAll();
        Engine::ObjectPool* pool = set->CreatePool("Dot", prefab, Capped(1, 120, c.fifo));
        std::vector<Transform*> spawned;
        for (int i = 0; i < 120; ++i)
            spawned.push_back(set->Spawn("Dot", Vec3{static_cast<float>(i), 0, 0}));
        // One more than the limit of 120. The total must stay at 120 whether the pool reuses or
        // refuses.
        Transform* extra = set->Spawn("Dot", Vec3{500, 1, 0});
        EXPECT_EQ(pool->count(), 120);
        if (c.expectReuse) {
            EXPECT_EQ(extra, spawned[0]);
            EXPECT_FLOAT_EQ(extra->position().x, 500.0f);
            // The reused one is now the newest: the next spawn takes the second.
            EXPECT_EQ(set->Spawn("Dot"), spawned[1]);
        } else {
            EXPECT_EQ(extra, nullptr);
        }
    }
}

TEST_F(PoolSetTest, CullingDestroysIdleInstancesInTimedPasses) {
    PoolSettings s = Capped(10, 100, true);
    s.cullDespawned = true;
    s.cullAbove = 2;
    s.cullMaxPerPass = 3;
    Engine::ObjectPool* pool = set->CreatePool("Dot", prefab, s);
    // Leaves 9 idle and 1 live. The culling threshold is held against the total of 10, so the
    // final 2 are this instance and one idle one.
    Transform* kept = set->Spawn("Dot");  // a live one is never culled
    ASSERT_EQ(pool->count(), 10);

    struct Step {
        double seconds;
        int count;
    };
    // 10 held: passes at 10 s and 20 s take 3 each, the pass at 30 s stops at cullAbove.
    const Step steps[] = {{9.5, 10}, {11, 7}, {21, 4}, {31, 2}, {61, 2}};
    double elapsed = 0;
    for (const Step& st : steps) {
        while (elapsed < st.seconds) {
            e.Step();
            elapsed += TestSupport::TestEngine::kFrame;
        }
        // This frame is not added to elapsed, so the engine runs up to 5/60 s ahead by the last
        // row. The check times keep at least 0.5 s away from a pass, so that does no harm.
        e.Step();  // the deferred destroys of the pass
        EXPECT_EQ(pool->count(), st.count) << "at " << st.seconds << " s";
    }
    EXPECT_TRUE(pool->IsLive(kept->sceneObject()));
    EXPECT_EQ(root->childCount(), 2);
}

TEST_F(PoolSetTest, DelayedDespawnKeepsTheInstanceLiveUntilDue) {
    Engine::ObjectPool* pool = set->CreatePool("Dot", prefab, Capped(1, 10, true));
    Transform* t = set->Spawn("Dot");
    set->Despawn(t, 1.0f);
    // One second is 60 frames: the instance is still live after 55 and back in its pool after 65.
    e.Step(55);
    EXPECT_TRUE(pool->IsLive(t->sceneObject()));
    e.Step(10);
    EXPECT_FALSE(pool->IsLive(t->sceneObject()));
    EXPECT_FALSE(t->sceneObject()->activeSelf());
}

// Both spawns return the same pointer, so a timer has to be tied to the particular spawn it was
// set for and not just to the instance.
TEST_F(PoolSetTest, StaleTimerDoesNotTakeBackTheNextSpawn) {
    // Limit 1: the second spawn reuses the instance while its first timer is pending.
    set->CreatePool("Dot", prefab, Capped(1, 1, true));
    Transform* first = set->Spawn("Dot");
    set->Despawn(first, 0.5f);
    e.Step(10);
    Transform* again = set->Spawn("Dot");
    ASSERT_EQ(again, first);
    set->Despawn(again, 2.0f);
    // Brings the count to frame 70. The first timer was due at 30, while the second, set at frame
    // 10 for 120 frames, is due at 130; the last Step goes to 140.
    e.Step(60);  // past the first timer
    EXPECT_TRUE(set->IsSpawned(again));
    e.Step(70);  // past the second
    EXPECT_FALSE(set->IsSpawned(again));
}

TEST_F(PoolSetTest, UnknownNameGivesNullAndIsLoggedOncePerName) {
    TestSupport::LogCapture log;
    EXPECT_EQ(set->Spawn("Nope"), nullptr);
    EXPECT_EQ(set->Spawn("Nope"), nullptr);
    EXPECT_EQ(set->Spawn("Other"), nullptr);
    int nope = 0, other = 0;
    for (const auto& l : log.lines) {
        // Adds 1 for a log line that holds the quoted name. The repeated request must still return
        // null, just without a second line.
        nope += l.message.find("\"Nope\"") != std::string::npos;
        other += l.message.find("\"Other\"") != std::string::npos;
    }
    EXPECT_EQ(nope, 1);
    EXPECT_EQ(other, 1);
}

TEST_F(PoolSetTest, SecondRegistrationKeepsTheFirstPool) {
    TestSupport::LogCapture log;
    Engine::ObjectPool* first = set->CreatePool("Dot", prefab, Capped(2, 10, true));
    Engine::ObjectPool* second = set->CreatePool("Dot", prefab, Capped(5, 10, true));
    EXPECT_EQ(first, second);
    EXPECT_EQ(set->poolCount(), 1);
    // Two children, not five or seven: the second call's settings are ignored and it preloads
    // nothing.
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_TRUE(log.Contains("exists already"));
}

TEST_F(PoolSetTest, DropAllDestroysEveryInstanceAndCancelsTimers) {
    set->CreatePool("Dot", prefab, Capped(3, 10, true));
    Ref<Transform> timed = set->Spawn("Dot");
    // Parented under the template, away from the pool root, so the drop must work from the pool's
    // own record of its instances. Ref becomes null when they are destroyed.
    Ref<Transform> live = set->Spawn("Dot", std::nullopt, prefab->transform());
    set->Despawn(timed.Get(), 0.5f);
    set->DropAll();
    e.Step();
    EXPECT_EQ(timed, nullptr);
    EXPECT_EQ(live, nullptr);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(prefab->childCount(), 1);  // only the template's own child
    EXPECT_EQ(set->poolCount(), 0);
    // The timer was due after 30 frames and refers to an instance and a pool that no longer exist.
    e.Step(60);  // the dropped timer comes due: nothing happens
    EXPECT_EQ(root->childCount(), 0);
}

// Callers keep raw transforms of what they spawned; one may have been destroyed since, or never
// have come from a pool. Either is simply not spawned, and the set never reads it (ASan would
// report a read of a destroyed one).
TEST_F(PoolSetTest, DestroyedOrForeignTransformsAreNotSpawned) {
    set->CreatePool("Dot", prefab, Capped(2, 10, true));
    Transform* live = set->Spawn("Dot");
    Transform* idle = set->Spawn("Dot");
    ASSERT_TRUE(set->Despawn(idle));

    struct Case {
        const char* what;
        Transform* t;
    };
    Transform* foreign = SceneObject::Create("Stranger")->transform();
    Transform* destroyedLive = live;
    Transform* destroyedIdle = idle;
    Engine::DestroyImmediate(live->sceneObject());
    Engine::DestroyImmediate(idle->sceneObject());
    const Case cases[] = {{"destroyed while live", destroyedLive},
                          {"destroyed while idle", destroyedIdle},
                          {"never pooled", foreign},
                          {"the template", prefab->transform()}};
    for (const Case& c : cases) {
        TestSupport::LogCapture log;
        EXPECT_FALSE(set->IsSpawned(c.t)) << c.what;
        EXPECT_FALSE(set->Despawn(c.t)) << c.what;
        set->Despawn(c.t, 0.1f);
        EXPECT_EQ(log.lines.size(), 2u) << c.what;  // each refusal says so
    }
    e.Step(10);
    EXPECT_TRUE(foreign->sceneObject()->activeSelf());
    // The pool goes on: the destroyed ones are replaced by new copies.
    EXPECT_NE(set->Spawn("Dot"), nullptr);
    EXPECT_NE(set->Spawn("Dot"), nullptr);
}
