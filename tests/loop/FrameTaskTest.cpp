/*
 * Runs coroutine tasks on a frame loop stepped by hand and checks in which frame, and at which
 * point of it, each kind of wait resumes. Each test builds a TestEngine, hangs tasks on a host
 * component and then steps whole frames, so every expected value is an exact frame number. A
 * task's first stretch runs inside StartTask; the rest runs inside later Step calls. Tasks report
 * through pointers to the test's locals, which have to stay alive while the task can still run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/loop/AsyncOperation.h"
#include "platform/loop/Time.h"
#include "platform/scene/Scene.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::TestEngine;

namespace {

struct Host : ComponentT<Host> {};

// Needs a live TestEngine, because the new object is placed in that engine's scene. The returned
// pointer is not the caller's to delete.
Host* MakeHost(const char* name = "Host") {
    return SceneObject::Create(name)->AddComponent<Host>();
}

FrameTask WaitSecondsThenMark(double seconds, long long* resumedFrame) {
    co_await WaitForSeconds(seconds);
    *resumedFrame = Time::frameCount();
}

// Turns done by frame number alone: DoneAt(5) answers false through frame 4 and true from frame 5
// on.
struct DoneAt : AsyncOperation {
    long long frame;
    explicit DoneAt(long long f) : frame(f) {}
    bool IsDone() const override { return Time::frameCount() >= frame; }
};

}  // namespace

// At 1/60 s a task that starts waiting in frame N resumes in frame N + round(seconds * 60):
// the first frame whose engine time (the time at its start) has reached the target.
TEST(FrameTask, SecondsWaitResumesOnAnExactFrame) {
    struct Case {
        int startFrame;
        double seconds;
        long long expected;
    };
    // A zero wait still costs a frame: started before frame 3 runs, it resumes in frame 4. A wait
    // of 0.01 s is 0.6 of a frame and ends at frame 1.
    const Case cases[] = {
        {0, 1.0, 60}, {7, 1.0, 67}, {0, 0.5, 30}, {3, 0.0, 4}, {10, 2.0, 130}, {0, 0.01, 1},
    };
    for (const Case& c : cases) {
        TestEngine e;
        Host* host = MakeHost();
        e.Step(c.startFrame);
        long long resumed = -1;
        host->StartTask(WaitSecondsThenMark(c.seconds, &resumed));
        // For {7, 1.0, 67}, frames 0 to 6 have run before the start; these 60 steps run frames 7
        // to 66, and the single step after the check runs frame 67.
        e.Step(static_cast<int>(c.expected - c.startFrame));
        EXPECT_EQ(resumed, -1) << "resumed a frame early for " << c.seconds << " s";
        e.Step();
        EXPECT_EQ(resumed, c.expected) << "start " << c.startFrame << ", " << c.seconds << " s";
    }
}

TEST(FrameTask, RunsAtOnceUpToItsFirstWait) {
    TestEngine e;
    Host* host = MakeHost();
    std::vector<std::string> log;
    // The log goes in as a parameter, which the coroutine copies into its own frame. A capture
    // would stay in the lambda object and dangle if that object died before the task.
    auto task = [](std::vector<std::string>* log) -> FrameTask {
        log->push_back("start");
        co_await NextFrame();
        log->push_back("next:" + std::to_string(Time::frameCount()));
        co_await EndOfFrame();
        log->push_back("end:" + std::to_string(Time::frameCount()));
        co_await EndOfFrame();
        log->push_back("end:" + std::to_string(Time::frameCount()));
    };
    TaskHandle h = host->StartTask(task(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    EXPECT_FALSE(h.IsDone());
    e.Step();  // frame 0: a task started before the frame waits for frame 1
    e.Step();  // frame 1: next frame, then end of that same frame
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next:1", "end:1"}));
    e.Step();  // awaited inside an end-of-frame resume: the next frame's end
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next:1", "end:1", "end:2"}));
    EXPECT_TRUE(h.IsDone());
}

TEST(FrameTask, FixedStepWaitsFollowTheFixedClock) {
    TestEngine e;
    Host* host = MakeHost();
    int steps = 0;
    auto task = [](int* steps) -> FrameTask {
        for (;;) {
            co_await NextFixedStep();
            ++*steps;
        }
    };
    host->StartTask(task(&steps));
    e.Step(60);  // one second of frames holds 50 fixed steps of 0.02 s
    EXPECT_EQ(steps, 50);
    EXPECT_NEAR(Time::fixedTime(), 1.0, 1e-9);
}

TEST(FrameTask, AStallIsNotCaughtUpBeyondTheCap) {
    TestEngine e;
    // Hands the loop a 5 s frame directly. Uncapped that would be 250 fixed steps; the cap leaves
    // 0.25 s, which holds 12 whole steps and half of another.
    e.loop.Step(5.0);
    EXPECT_EQ(e.loop.fixedStepsLastFrame(), 12);  // 0.25 s of 0.02 s steps
    EXPECT_FLOAT_EQ(Time::frameTime(), 0.25f);
}

TEST(FrameTask, WaitsForAnAsyncOperationAndForAnotherTask) {
    TestEngine e;
    Host* host = MakeHost();
    long long loaded = -1, after = -1;
    auto loader = [](long long* loaded) -> FrameTask {
        co_await WaitUntilDone(std::make_shared<DoneAt>(5));
        *loaded = Time::frameCount();
    };
    auto waiter = [](TaskHandle other, long long* after) -> FrameTask {
        co_await WaitForTask(other);
        *after = Time::frameCount();
    };
    TaskHandle h = host->StartTask(loader(&loaded));
    host->StartTask(waiter(h, &after));
    e.Step(10);
    EXPECT_EQ(loaded, 5);
    EXPECT_EQ(after, 5);  // resumed later in the same phase, after the loader ended
}

TEST(FrameTask, EndsWithItsHostWithoutResuming) {
    struct Guard {
        bool* flag;
        // Runs when the coroutine's frame is destroyed, even if the body never gets past its wait,
        // so the flag shows that the task's locals were released.
        ~Guard() { *flag = true; }
    };
    TestEngine e;
    Host* host = MakeHost();
    bool resumed = false, cleaned = false;
    auto task = [](bool* resumed, bool* cleaned) -> FrameTask {
        Guard g{cleaned};
        co_await WaitForSeconds(0.1);
        *resumed = true;
    };
    TaskHandle h = host->StartTask(task(&resumed, &cleaned));
    e.Step(2);
    Destroy(host->sceneObject());
    e.Step();  // the frame-end destroy sweeps the task
    EXPECT_TRUE(cleaned);
    EXPECT_TRUE(h.IsDone());
    // The 0.1 s wait would have come due in frame 6. Three frames have run so far, so these twenty
    // go well past it.
    e.Step(20);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(e.scene.tasks().count(), 0u);
}

TEST(FrameTask, ATaskMayDestroyItsOwnHostAndAThrowingTaskEndsLogged) {
    TestEngine e;
    TestSupport::LogCapture logs;
    Host* host = MakeHost("Doomed");
    auto selfDestroy = [](Host* h) -> FrameTask {
        co_await NextFrame();
        // The host dies while its own task is running. A coroutine may be destroyed only while
        // suspended, so this one must first reach its next co_await.
        DestroyImmediate(h->sceneObject());
        co_await NextFrame();  // never resumed
    };
    // Takes the text by value so that the coroutine owns it across the wait.
    auto thrower = [](std::string what) -> FrameTask {
        co_await NextFrame();
        throw std::runtime_error(what);
    };
    std::string what = TestSupport::FreshText("broken task");
    TaskHandle a = host->StartTask(selfDestroy(host));
    // A separate host, so that destroying "Doomed" cannot be what ends this task.
    TaskHandle b = MakeHost("Other")->StartTask(thrower(what));
    // Both tasks resume in frame 1; frame 2 is where the self-destroyed one would wrongly
    // continue.
    e.Step(3);
    EXPECT_TRUE(a.IsDone());
    EXPECT_TRUE(b.IsDone());
    EXPECT_TRUE(logs.Contains(what));
    EXPECT_EQ(e.scene.Find("Doomed"), nullptr);
}

// The order of one frame, seen from components, tasks and the render hook.
TEST(FrameLoop, PhasesRunInTheEngineOrder) {
    struct Phases : ComponentT<Phases> {
        std::vector<std::string>* log = nullptr;
        void FixedTick() override { log->push_back("fixed"); }
        void Tick() override { log->push_back("tick"); }
        void LateTick() override { log->push_back("late"); }
    };
    // Declared before the engine so that it is destroyed after it: the hooks hold references to
    // it.
    std::vector<std::string> log;
    TestEngine e;
    auto* p = SceneObject::Create("P")->AddComponent<Phases>();
    // Must be set before the first step, as the tick methods use the pointer unchecked.
    p->log = &log;
    e.loop.SetInputHook([&] { log.push_back("input"); });
    e.loop.SetRenderHook([&] { log.push_back("render"); });
    auto fixedWaits = [](std::vector<std::string>* log) -> FrameTask {
        for (;;) {
            co_await NextFixedStep();
            log->push_back("fixed-wait");
        }
    };
    auto frameWaits = [](std::vector<std::string>* log) -> FrameTask {
        for (;;) {
            co_await NextFrame();
            log->push_back("frame-wait");
        }
    };
    auto endWaits = [](std::vector<std::string>* log) -> FrameTask {
        for (;;) {
            co_await EndOfFrame();
            log->push_back("end-wait");
        }
    };
    p->StartTask(fixedWaits(&log));
    p->StartTask(frameWaits(&log));
    p->StartTask(endWaits(&log));
    e.Step();  // 1/60 s: no fixed step yet
    log.clear();
    // Two frames add up to 0.033 s, enough for exactly one 0.02 s fixed step, so each phase shows
    // up once.
    e.Step();
    // Waits resume after the component callbacks of their phase: fixed waits after FixedTick,
    // frame waits between Tick and LateTick, end-of-frame waits after rendering.
    EXPECT_EQ(log, (std::vector<std::string>{"input", "fixed", "fixed-wait", "tick", "frame-wait",
                                             "late", "render", "end-wait"}));
}
