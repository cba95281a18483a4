/*
 * Specifies how an EventObject keeps handlers by event name and dispatches to them, above all when
 * a handler changes the object during a dispatch. Tests bind Step receivers and read the order of
 * calls from one shared log. Fire works on a copy of the handler list, so binding, unbinding,
 * destroying or deleting in a handler affects later fires, not the one running. Its result says
 * whether the name has a list, not whether a handler ran.
 */
#include <gtest/gtest.h>

#include <any>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/BaseEvent.h"
#include "core/EventObject.h"

using Game::Core::BaseEvent;
using Game::Core::EventObject;
using Game::Core::EventObjectHandler;

namespace {

// A receiver whose handler records its call and then runs an optional action, so a test can
// make a handler bind, unbind, destroy or fire in the middle of a dispatch.
struct Step {
    Step(std::vector<std::string>& log, std::string label) : log(log), label(std::move(label)) {}
    void Run(BaseEvent& evt) {
        // Logged before the action runs, so a step that throws or fires another event still
        // appears, and ahead of whatever it sets off.
        log.push_back(label);
        if (action) action(evt);
    }
    // Makes a new handler on each call. It equals earlier ones because receiver and method are the
    // same, so tests can pass Handler() to Bind and again to UnBind.
    EventObjectHandler Handler() { return {this, &Step::Run}; }

    // A reference to the fixture's list, so steps bound to different objects write into one
    // sequence and their order can be compared.
    std::vector<std::string>& log;
    std::string label;
    std::function<void(BaseEvent&)> action;
};

class EventObjectTest : public ::testing::Test {
  protected:
    Step& MakeStep(std::string label) { return steps.emplace_back(log, std::move(label)); }

    EventObject obj;
    std::vector<std::string> log;
    std::deque<Step> steps;  // stable addresses: handlers point into it
};

using Log = std::vector<std::string>;

TEST_F(EventObjectTest, DuplicateIsRefusedAndCalledOnce) {
    Step& a = MakeStep("a");
    EXPECT_TRUE(obj.Bind("e", a.Handler()));
    // A separate handler object, yet a duplicate because receiver and method match. The first
    // binding stays in place.
    EXPECT_FALSE(obj.Bind("e", a.Handler()));
    EXPECT_TRUE(obj.Fire(BaseEvent("e")));
    EXPECT_EQ(log, Log{"a"});
}

TEST_F(EventObjectTest, EmptyHandlerIsRefused) {
    EXPECT_FALSE(obj.Bind("e", EventObjectHandler()));
    // A refused bind must not leave an empty list behind, as HasEvent would then report the name.
    EXPECT_FALSE(obj.HasEvent("e"));
}

TEST_F(EventObjectTest, HandlersRunInBindingOrderAndOnlyForTheirName) {
    for (const char* label : {"a", "b", "c"})
        obj.Bind("e", MakeStep(label).Handler());
    obj.Bind("other", MakeStep("x").Handler());
    obj.Fire(BaseEvent("e"));
    EXPECT_EQ(log, (Log{"a", "b", "c"}));
}

TEST_F(EventObjectTest, UnBindWithAFreshHandlerRemovesTheBoundOne) {
    Step& a = MakeStep("a");
    Step& b = MakeStep("b");
    obj.Bind("e", a.Handler());
    obj.Bind("e", b.Handler());
    EXPECT_TRUE(obj.UnBind("e", EventObjectHandler(&a, &Step::Run)));
    EXPECT_FALSE(obj.UnBind("e", a.Handler()));
    // This name has no list at all, while the line above searches a list that no longer holds a.
    // Both answer false.
    EXPECT_FALSE(obj.UnBind("never", b.Handler()));
    obj.Fire(BaseEvent("e"));
    EXPECT_EQ(log, Log{"b"});
}

TEST_F(EventObjectTest, FireAndHasEventAnswerWhetherTheNameHasAList) {
    struct Case {
        const char* what;
        bool bind, unbind, expected;
    };
    // The third case is the surprising one: removing the last handler leaves an empty list, so
    // Fire returns true though nothing runs. GlobalEventSystem drops the name instead.
    const Case cases[] = {
        {"never bound", false, false, false},
        {"bound", true, false, true},
        {"bound, then its only handler unbound", true, true, true},
    };
    for (const Case& c : cases) {
        EventObject target;
        Step& s = MakeStep("s");
        if (c.bind) target.Bind("e", s.Handler());
        if (c.unbind) target.UnBind("e", s.Handler());
        EventObject other;
        BaseEvent evt("e");
        // Setting another sender first makes it visible whether Fire wrote to the event.
        evt.sender = &other;
        EXPECT_EQ(target.Fire(evt), c.expected) << c.what;
        EXPECT_EQ(target.HasEvent("e"), c.expected) << c.what;
        // A name without a list leaves the event alone.
        EXPECT_EQ(evt.sender, c.expected ? &target : &other) << c.what;
    }
    // One entry for three cases: the first never bound its step, and the third unbound it before
    // firing.
    EXPECT_EQ(log, Log{"s"});
}

TEST_F(EventObjectTest, SenderIsTheDispatcherInEveryHandler) {
    std::vector<EventObject*> senders;
    for (const char* label : {"a", "b"}) {
        Step& s = MakeStep(label);
        s.action = [&](BaseEvent& evt) { senders.push_back(evt.sender); };
        obj.Bind("e", s.Handler());
    }
    obj.Fire(BaseEvent("e"));
    EXPECT_EQ(senders, (std::vector<EventObject*>{&obj, &obj}));
}

TEST_F(EventObjectTest, PayloadReachesTheHandler) {
    Step& s = MakeStep("s");
    float seen = 0;
    // any_cast needs the exact stored type. The payload 0.25f is a float; asking for a double
    // would throw std::bad_any_cast.
    s.action = [&](BaseEvent& evt) { seen = std::any_cast<float>(evt.Parameters()); };
    obj.Bind("e", s.Handler());
    obj.Fire(BaseEvent("e", 0.25f));
    EXPECT_EQ(seen, 0.25f);
}

TEST_F(EventObjectTest, HandlersUnboundDuringDispatchRunThisTimeOnly) {
    Step& a = MakeStep("a");
    Step& b = MakeStep("b");
    // a removes itself and b, which has not had its turn yet but is in the dispatched copy.
    a.action = [&](BaseEvent&) {
        obj.UnBind("e", a.Handler());
        obj.UnBind("e", b.Handler());
    };
    obj.Bind("e", a.Handler());
    obj.Bind("e", b.Handler());
    obj.Bind("e", MakeStep("c").Handler());
    obj.Fire(BaseEvent("e"));
    obj.Fire(BaseEvent("e"));
    // The first fire logs a, b and c from its copy. By the second, c is the one handler left.
    EXPECT_EQ(log, (Log{"a", "b", "c", "c"}));
}

TEST_F(EventObjectTest, HandlerBoundDuringDispatchWaitsForTheNextFire) {
    Step& a = MakeStep("a");
    Step& late = MakeStep("late");
    // The second fire runs this again, but late is bound by then and the duplicate is refused, so
    // it is logged once.
    a.action = [&](BaseEvent&) { obj.Bind("e", late.Handler()); };
    obj.Bind("e", a.Handler());
    obj.Fire(BaseEvent("e"));
    EXPECT_EQ(log, Log{"a"});
    obj.Fire(BaseEvent("e"));
    EXPECT_EQ(log, (Log{"a", "a", "late"}));
}

TEST_F(EventObjectTest, DestroyDuringDispatchLetsTheRestRunThenGoesInert) {
    Step& a = MakeStep("a");
    a.action = [&](BaseEvent&) { obj.Destroy(); };
    obj.Bind("e", a.Handler());
    obj.Bind("e", MakeStep("b").Handler());
    // True because the list was found before a destroyed the object. The next fire finds none and
    // returns false.
    EXPECT_TRUE(obj.Fire(BaseEvent("e")));
    EXPECT_EQ(log, (Log{"a", "b"}));
    EXPECT_FALSE(obj.Fire(BaseEvent("e")));
    EXPECT_EQ(log, (Log{"a", "b"}));
}

TEST_F(EventObjectTest, DeletingTheDispatcherDuringDispatchIsSafe) {
    // Allocated with new because handler a deletes it during the dispatch; the test must not
    // delete it again.
    auto* loader = new EventObject("Loader");
    Step& a = MakeStep("a");
    // Fire is still running on the deleted object here, so from this point it must not touch any
    // member. Handler b has to come from the copy.
    a.action = [&](BaseEvent&) { delete loader; };
    loader->Bind("done", a.Handler());
    loader->Bind("done", MakeStep("b").Handler());
    EXPECT_TRUE(loader->Fire(BaseEvent("done")));
    EXPECT_EQ(log, (Log{"a", "b"}));
}

TEST_F(EventObjectTest, NestedFireFinishesBeforeTheNextOuterHandler) {
    EventObject other;
    Step& a = MakeStep("outer a");
    a.action = [&](BaseEvent&) {
        // Fires on the object that is already dispatching, then on another one. Both run to their
        // end before this returns, so "outer b" is logged last.
        obj.Fire(BaseEvent("inner"));
        other.Fire(BaseEvent("inner"));
    };
    obj.Bind("outer", a.Handler());
    obj.Bind("outer", MakeStep("outer b").Handler());
    obj.Bind("inner", MakeStep("inner here").Handler());
    other.Bind("inner", MakeStep("inner there").Handler());
    obj.Fire(BaseEvent("outer"));
    EXPECT_EQ(log, (Log{"outer a", "inner here", "inner there", "outer b"}));
}

TEST_F(EventObjectTest, ThrowingHandlerEndsTheDispatchAndReachesTheCaller) {
    Step& a = MakeStep("a");
    a.action = [](BaseEvent&) { throw std::runtime_error("boom"); };
    obj.Bind("e", a.Handler());
    obj.Bind("e", MakeStep("b").Handler());
    // Fire doesn't catch the exception, so b gets no turn. The entry for a is there because Run
    // logs before it calls the action.
    EXPECT_THROW(obj.Fire(BaseEvent("e")), std::runtime_error);
    EXPECT_EQ(log, Log{"a"});
    // The bindings are untouched by the failure.
    a.action = nullptr;
    obj.Fire(BaseEvent("e"));
    EXPECT_EQ(log, (Log{"a", "a", "b"}));
}

TEST_F(EventObjectTest, DestroyedObjectRefusesEverything) {
    EventObject named("Loader");
    Step& a = MakeStep("a");
    named.Bind("e", a.Handler());
    named.Destroy();
    EXPECT_FALSE(named.Fire(BaseEvent("e")));
    EXPECT_FALSE(named.HasEvent("e"));
    // Bind is refused as well, so a late caller can't bring a destroyed object back into use.
    EXPECT_FALSE(named.Bind("e", MakeStep("b").Handler()));
    EXPECT_FALSE(named.UnBind("e", a.Handler()));
    // The name is emptied and doesn't fall back to the default "EventObject".
    EXPECT_EQ(named.Name(), "");
    EXPECT_TRUE(log.empty());
    named.Destroy();  // a second Destroy is harmless
}

TEST_F(EventObjectTest, NameIsTheGivenOneOrEventObject) {
    EXPECT_EQ(obj.Name(), "EventObject");
    EXPECT_EQ(EventObject("Loader").Name(), "Loader");
}

}  // namespace
