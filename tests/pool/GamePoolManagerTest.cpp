/*
 * Follows pooled objects through the game's services: a pool is registered from a template,
 * instances are spawned directly or as an effect, and they go back at once, after a delay or when
 * the pools are cleared. The checks read the scene tree under the pool root and the pool set
 * behind the manager. Both services are single shared instances, so each test resets them before
 * it starts and after it ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "services/EffectManager.h"
#include "services/GamePoolManager.h"
#include "services/UIManager.h"
#include "support/StartSceneFixture.h"

using Engine::Ref;
using Engine::Transform;
using Game::Manager::EffectManager;
using Game::Manager::GamePoolManager;
using Game::Manager::UIManager;

namespace {

// The pool and effect services over the shipped start scene, with one hidden effect template
// in the view layer as a view's layout would hold it.
class GamePoolManagerTest : public TestSupport::StartSceneFixture {
  protected:
    // The base set-up goes first because the template is created under the UI layer of its scene.
    // Resetting both services makes the first Instance call of a test build new ones.
    void SetUp() override {
        StartSceneFixture::SetUp();
        GamePoolManager::ResetInstanceForTests();
        EffectManager::ResetInstanceForTests();
        Engine::SceneObject* efc =
            Engine::SceneObject::Create("EfcNote", UIManager::Instance().uiLayer.Get());
        efc->SetActive(false);
        templ = efc->transform();
    }
    // Reverse order of the set-up: the services are dropped before the base takes the scene down.
    void TearDown() override {
        GamePoolManager::ResetInstanceForTests();
        EffectManager::ResetInstanceForTests();
        StartSceneFixture::TearDown();
    }

    // Looks the instance up on each call instead of storing it, because the call may create it and
    // one test first checks that none exists.
    GamePoolManager& pools() { return GamePoolManager::Instance(); }

    Transform* templ = nullptr;
};

}  // namespace

TEST_F(GamePoolManagerTest, RootSitsUnderTheCanvasAndRegistrationPreloads) {
    ASSERT_TRUE(pools().poolRoot);
    EXPECT_EQ(pools().poolRoot->parent(), UIManager::Instance().canvas.Get());
    // Here 1 is the number of copies made in advance, seen in the child count below, and 120 is
    // the limit that the next test runs into.
    pools().InitTemplatePool("EfcNote", templ, 1, 120, 100, 10);
    EXPECT_EQ(pools().poolRoot->childCount(), 1);
    Transform* t = pools().Spawn("EfcNote");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->sceneObject()->activeInHierarchy());
    EXPECT_EQ(t->parent(), pools().poolRoot.Get());
    pools().Despawn(t);
    EXPECT_FALSE(t->sceneObject()->activeSelf());
}

TEST_F(GamePoolManagerTest, SpawnAtTheLimitMovesTheFirstSpawnedToItsNewPlace) {
    pools().InitTemplatePool("EfcNote", templ, 1, 120, 100, 10);
    std::vector<Transform*> live;
    for (int i = 0; i < 120; ++i) {
        live.push_back(pools().Spawn("EfcNote"));
        live.back()->SetPosition({static_cast<float>(i), 0, 0});
    }
    // Spawn number 121. With the limit reached, the longest-spawned instance is handed out again
    // while its first user still holds it, and the child count stays at 120.
    Transform* extra = pools().Spawn("EfcNote");
    EXPECT_EQ(extra, live[0]);
    extra->SetPosition({7, 8, 0});
    EXPECT_FLOAT_EQ(live[0]->position().y, 8.0f);
    EXPECT_EQ(pools().poolRoot->childCount(), 120);
}

TEST_F(GamePoolManagerTest, ClearLeavesNothingAndIgnoresPendingDelayedDespawns) {
    pools().InitTemplatePool("EfcNote", templ, 3, 120, 100, 10);
    pools().InitTemplatePool("Bubble", templ, 1, 120, 100, 10);
    // These references compare equal to null once their object is destroyed, so they can be
    // checked after the clear, when a raw pointer would dangle.
    Ref<Transform> timed = pools().Spawn("EfcNote");
    Ref<Transform> other = pools().Spawn("Bubble");
    // Outside the pool root, the instance is no longer among the root's children, yet the clear
    // has to destroy it too.
    other->SetParent(UIManager::Instance().uiLayer.Get());  // callers may move what they spawn
    pools().Despawn(timed.Get(), 1.0f);

    pools().ClearPerfabPool();
    // The destroys take effect at the end of a frame, so one must run before the checks.
    e.Step();
    EXPECT_EQ(timed, nullptr);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(pools().poolRoot->childCount(), 0);
    EXPECT_EQ(pools().poolSet->poolCount(), 0);
    e.Step(90);  // the delayed return comes due after the drop
    EXPECT_EQ(pools().poolRoot->childCount(), 0);
    TestSupport::LogCapture log;  // the old view's names are gone
    EXPECT_EQ(pools().Spawn("EfcNote"), nullptr);
}

TEST_F(GamePoolManagerTest, ShownEffectIsPlacedAndTakenBackAfterItsLifetime) {
    pools().InitTemplatePool("EfcNote", templ, 1, 120, 100, 10);
    // A scaled root shows that the effect is placed in world space and that its own scale stays 1.
    pools().poolRoot->SetLocalScale({2, 2, 2});
    Transform* effect = EffectManager::Instance().ShowEffect("EfcNote", {1.5f, -2.0f, 0}, 1.8f);
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->position().x, 1.5f);
    EXPECT_FLOAT_EQ(effect->position().y, -2.0f);
    EXPECT_FLOAT_EQ(effect->localScale().x, 1.0f);

    const int lifeFrames = 108;  // 1.8 s at 60 frames a second
    // Stops at frame 105 and then goes on to 110, so the return at about 108 is bracketed without
    // pinning the exact frame.
    e.Step(lifeFrames - 3);
    EXPECT_TRUE(pools().poolSet->IsSpawned(effect));
    EXPECT_TRUE(effect->sceneObject()->activeSelf());
    e.Step(5);
    EXPECT_FALSE(pools().poolSet->IsSpawned(effect));
    EXPECT_FALSE(effect->sceneObject()->activeSelf());
    // Idle in its pool: the next spawn hands out the same instance.
    EXPECT_EQ(pools().Spawn("EfcNote"), effect);
}

TEST_F(GamePoolManagerTest, EffectOfAnUnknownPoolIsNull) {
    TestSupport::LogCapture log;
    EXPECT_EQ(EffectManager::Instance().ShowEffect("Missing", {0, 0, 0}, 1.0f), nullptr);
    EXPECT_TRUE(log.Contains("Missing"));
}

TEST_F(GamePoolManagerTest, ClientStartUpMakesBothServices) {
    // Must come before the first use of pools(), which would create the instance itself.
    ASSERT_FALSE(GamePoolManager::HasInstance());
    e.Step();  // the start scene's client runs its start-up
    EXPECT_TRUE(EffectManager::HasInstance());
    ASSERT_TRUE(GamePoolManager::HasInstance());
    EXPECT_EQ(pools().poolRoot->parent(), UIManager::Instance().canvas.Get());
}
