/*
 * Checks when the scene calls a component's callbacks, and in what order. A test attaches a
 * Recorder, points it at a log of its own, advances frames with Step, then compares the whole log
 * or counts entries with Only. Some callbacks come straight out of SetActive or SetEnabled and
 * others only from Step, and the tests pin down which is which.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::TestEngine;

namespace {

// Records every callback it receives, with the frame it came in.
class Recorder : public ComponentT<Recorder> {
  public:
    std::vector<std::string>* log = nullptr;
    std::string tag = "r";

    void OnCreate() override { Note("create"); }
    void OnFirstEnable() override { Note("first"); }
    void OnEnabled() override { Note("enabled"); }
    void OnDisabled() override { Note("disabled"); }
    void Tick() override { Note("tick"); }
    void LateTick() override { Note("late"); }
    void FixedTick() override { Note("fixed"); }
    void OnDestroy() override { Note("destroy"); }

  private:
    void Note(const char* what) {
        // The null check matters inside AddComponent, where callbacks can run before a test has
        // had the chance to set log.
        if (log) log->push_back(tag + ":" + what);
    }
};

// Keeps the entries that end in what, so ":tick" matches that callback under any tag and
// "new:tick" only that of one component.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& what) {
    std::vector<std::string> out;
    for (const auto& l : log)
        if (l.size() >= what.size() && l.compare(l.size() - what.size(), what.size(), what) == 0)
            out.push_back(l);
    return out;
}

}  // namespace

TEST(ComponentLifecycle, CreateEnableAndFirstEnableComeBeforeTheFirstTick) {
    std::vector<std::string> log;  // outlives the engine, which logs teardown into it
    TestEngine e;
    SceneObject* go = SceneObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;  // set after AddComponent: only later calls are seen
    e.Step();
    // 1/60 s is less than one fixed step, so the first frame has no fixed tick.
    EXPECT_EQ(log, (std::vector<std::string>{"r:first", "r:tick", "r:late"}));
    log.clear();
    // The second frame brings the time to 1/30 s, enough for one fixed step, and the fixed tick
    // runs ahead of the ordinary one.
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"r:fixed", "r:tick", "r:late"}));
}

TEST(ComponentLifecycle, InactiveObjectStartsOnlyOnceWhenFirstActiveInHierarchy) {
    std::vector<std::string> log;  // outlives the engine, which logs teardown into it
    TestEngine e;
    SceneObject* parent = SceneObject::Create("Parent");
    parent->SetActive(false);
    SceneObject* child = SceneObject::Create("Child", parent->transform());
    auto* r = child->AddComponent<Recorder>();
    r->log = &log;
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    e.Step(3);
    EXPECT_TRUE(log.empty());

    parent->SetActive(true);
    // Checked with no Step in between: OnEnabled runs inside SetActive, while OnFirstEnable waits
    // for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"r:enabled"}));
    e.Step();
    parent->SetActive(false);
    parent->SetActive(true);
    e.Step();
    EXPECT_EQ(Only(log, ":first").size(), 1u);
    EXPECT_EQ(Only(log, ":disabled").size(), 1u);
    EXPECT_EQ(Only(log, ":enabled").size(), 2u);
}

TEST(ComponentLifecycle, DisabledComponentDoesNotTick) {
    std::vector<std::string> log;  // outlives the engine, which logs teardown into it
    TestEngine e;
    auto* r = SceneObject::Create("A")->AddComponent<Recorder>();
    r->log = &log;
    r->SetEnabled(false);
    e.Step(2);
    // OnFirstEnable is absent as well as the ticks: a component disabled before its first frame is
    // not started.
    EXPECT_EQ(log, (std::vector<std::string>{"r:disabled"}));
    r->SetEnabled(true);
    e.Step();
    EXPECT_EQ(Only(log, ":tick").size(), 1u);
}

TEST(ComponentLifecycle, ComponentAddedDuringATickStartsNextFrame) {
    struct Spawner : ComponentT<Spawner> {
        std::vector<std::string>* log = nullptr;
        bool done = false;
        void Tick() override {
            if (done) return;
            done = true;
            auto* r = sceneObject()->AddComponent<Recorder>();
            r->log = log;
            r->tag = "new";
        }
    };
    std::vector<std::string> log;  // outlives the engine, which logs teardown into it
    TestEngine e;
    SceneObject::Create("A")->AddComponent<Spawner>()->log = &log;
    e.Step();
    // The frame that adds the recorder does not tick it; the next one starts it and then ticks it
    // once.
    EXPECT_TRUE(Only(log, "new:tick").empty());
    e.Step();
    EXPECT_EQ(Only(log, "new:first").size(), 1u);
    EXPECT_EQ(Only(log, "new:tick").size(), 1u);
}

TEST(ComponentLifecycle, ExceptionInATickIsLoggedAndOthersStillTick) {
    struct Thrower : ComponentT<Thrower> {
        std::string what;
        void Tick() override { throw std::runtime_error(what); }
    };
    std::vector<std::string> log;
    TestEngine e;
    TestSupport::LogCapture logs;
    SceneObject* go = SceneObject::Create("Faulty");
    std::string what = TestSupport::FreshText("kaboom");
    go->AddComponent<Thrower>()->what = what;
    go->AddComponent<Recorder>()->log = &log;
    e.Step(2);
    // The recorder sits on the same object, added after the thrower, and ticks in both frames: a
    // throw ends neither the current frame nor the ticking of later ones.
    EXPECT_EQ(Only(log, ":tick").size(), 2u);
    EXPECT_TRUE(logs.Contains(what));
    EXPECT_TRUE(logs.Contains("Faulty"));
}
