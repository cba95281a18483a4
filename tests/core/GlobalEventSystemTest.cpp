/*
 * Specifies the process-wide event system, mostly where it differs from a single EventObject.
 * Handlers are bound through static functions, so bindings would outlast a test if the fixture
 * didn't clear them. Unbinding a name's last handler removes the name, after which Fire returns
 * false, and Fire leaves the event's sender untouched. As with an object, a running dispatch
 * reaches its end even if its handlers are unbound meanwhile.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/BaseEvent.h"
#include "core/EventObject.h"
#include "core/GlobalEventSystem.h"

using Game::Core::BaseEvent;
using Game::Core::EventObject;
using Game::Core::EventObjectHandler;
using Game::Core::GlobalEventSystem;

namespace {

using Log = std::vector<std::string>;

// The unnamed namespace keeps this type apart from the Step of the EventObject tests when both are
// linked into one program.
struct Step {
    Step(Log& log, std::string label) : log(log), label(std::move(label)) {}
    void Run(BaseEvent& evt) {
        log.push_back(label);
        if (action) action(evt);
    }
    EventObjectHandler Handler() { return {this, &Step::Run}; }

    Log& log;
    std::string label;
    std::function<void(BaseEvent&)> action;
};

class GlobalEventSystemTest : public ::testing::Test {
  protected:
    void SetUp() override { GlobalEventSystem::Clear(); }
    // Bound handlers point into steps, which is destroyed with the fixture right after this, so
    // they must be gone by then.
    void TearDown() override { GlobalEventSystem::Clear(); }
    Step& MakeStep(std::string label) { return steps.emplace_back(log, std::move(label)); }

    Log log;
    // A deque leaves existing elements in place when it grows at the end. A vector could move them
    // and leave bound handlers pointing at freed memory.
    std::deque<Step> steps;
};

TEST_F(GlobalEventSystemTest, DuplicateIsRefusedAndAFreshHandlerUnbinds) {
    Step& a = MakeStep("a");
    EXPECT_TRUE(GlobalEventSystem::Bind("e", a.Handler()));
    EXPECT_FALSE(GlobalEventSystem::Bind("e", a.Handler()));
    EXPECT_FALSE(GlobalEventSystem::Bind("e", EventObjectHandler()));
    EXPECT_TRUE(GlobalEventSystem::Fire(BaseEvent("e")));
    EXPECT_EQ(log, Log{"a"});
    EXPECT_TRUE(GlobalEventSystem::UnBind("e", EventObjectHandler(&a, &Step::Run)));
    EXPECT_FALSE(GlobalEventSystem::UnBind("e", a.Handler()));
}

TEST_F(GlobalEventSystemTest, LastUnbindRemovesTheNameUnlikeOnAnObject) {
    EventObject obj;
    Step& a = MakeStep("a");
    Step& b = MakeStep("b");
    // The same steps go to both systems, so the same unbinds can be compared on each.
    for (Step* s : {&a, &b}) {
        GlobalEventSystem::Bind("e", s->Handler());
        obj.Bind("e", s->Handler());
    }
    GlobalEventSystem::UnBind("e", a.Handler());
    EXPECT_TRUE(GlobalEventSystem::Fire(BaseEvent("e")));
    // On the global side a is already gone, so its unbind does nothing there; removing b then
    // empties both lists.
    for (Step* s : {&a, &b}) {
        GlobalEventSystem::UnBind("e", s->Handler());
        obj.UnBind("e", s->Handler());
    }
    EXPECT_FALSE(GlobalEventSystem::Fire(BaseEvent("e")));
    EXPECT_TRUE(obj.Fire(BaseEvent("e")));
    // The one entry comes from the first global fire. The last two ran no handler, although the
    // object's fire returned true.
    EXPECT_EQ(log, Log{"b"});
}

TEST_F(GlobalEventSystemTest, FireLeavesTheSenderAsTheCallerSetIt) {
    EventObject announcer;
    std::vector<EventObject*> seen;
    Step& s = MakeStep("s");
    s.action = [&](BaseEvent& evt) { seen.push_back(evt.sender); };
    GlobalEventSystem::Bind("e", s.Handler());
    // Named events rather than temporaries, so a sender can be set beforehand and read after the
    // call.
    BaseEvent unsent("e");
    BaseEvent sent("e");
    sent.sender = &announcer;
    GlobalEventSystem::Fire(unsent);
    GlobalEventSystem::Fire(sent);
    EXPECT_EQ(seen, (std::vector<EventObject*>{nullptr, &announcer}));
    EXPECT_EQ(sent.sender, &announcer);
}

TEST_F(GlobalEventSystemTest, NestedDispatchesBothRunToTheEnd) {
    Step& outerA = MakeStep("outer a");
    Step& outerB = MakeStep("outer b");
    Step& outerC = MakeStep("outer c");
    Step& inner = MakeStep("inner");
    outerA.action = [&](BaseEvent&) { GlobalEventSystem::Fire(BaseEvent("inner")); };
    // The inner handler empties the outer list, so its entry is erased mid-dispatch.
    inner.action = [&](BaseEvent&) {
        for (Step* s : {&outerA, &outerB, &outerC})
            GlobalEventSystem::UnBind("outer", s->Handler());
    };
    for (Step* s : {&outerA, &outerB, &outerC})
        GlobalEventSystem::Bind("outer", s->Handler());
    GlobalEventSystem::Bind("inner", inner.Handler());
    EXPECT_TRUE(GlobalEventSystem::Fire(BaseEvent("outer")));
    // b and c still run although their entry was erased during a, so the dispatch can't depend on
    // the stored list.
    EXPECT_EQ(log, (Log{"outer a", "inner", "outer b", "outer c"}));
    // The inner handler unbound all three, so the name itself is gone.
    EXPECT_FALSE(GlobalEventSystem::Fire(BaseEvent("outer")));
}

}  // namespace
