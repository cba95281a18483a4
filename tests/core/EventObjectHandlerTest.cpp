/*
 * Fixes when two event handlers count as equal and what calling one does. A handler pairs a
 * receiver with a method or holds a free function, and equality goes by those targets, not by the
 * handler object. Receiver's methods log into its calls list and FreeA raises freeCalls, so the
 * tests can see which target ran and on which object. Derived adds a base at an offset and an
 * override, to check pointer conversion and virtual calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BaseEvent.h"
#include "core/EventObjectHandler.h"

using Game::Core::BaseEvent;
using Game::Core::EventObjectHandler;

namespace {

struct Receiver {
    virtual ~Receiver() = default;
    void OnA(BaseEvent&) { calls.push_back("A"); }
    void OnB(BaseEvent&) { calls.push_back("B"); }
    virtual void OnVirtual(BaseEvent&) { calls.push_back("Receiver::OnVirtual"); }
    std::vector<std::string> calls;
};

// Puts the Receiver subobject at a non-zero offset, so a wrong `this` adjustment shows.
struct Padding {
    virtual ~Padding() = default;
    long long pad[3] = {};
};

// The base order matters: with Receiver first, both pointers would normally hold the same address
// and a lost conversion would go unnoticed.
struct Derived : Padding, Receiver {
    void OnVirtual(BaseEvent&) override { calls.push_back("Derived::OnVirtual"); }
};

// Shared by the tests in this file, so the one that counts calls sets it to zero first.
int freeCalls = 0;
void FreeA(BaseEvent&) {
    ++freeCalls;
}
void FreeB(BaseEvent&) {}

TEST(EventObjectHandler, EqualityIsSameReceiverAndSameTarget) {
    Receiver r1, r2;
    Derived d;
    struct Case {
        const char* what;
        EventObjectHandler lhs, rhs;
        bool equal;
    };
    // In the last case a method is given without an object. It must equal a default handler, so
    // comparing the methods alone would not be enough.
    const Case cases[] = {
        {"same receiver and method, built apart",
         {&r1, &Receiver::OnA},
         {&r1, &Receiver::OnA},
         true},
        {"same receiver, other method", {&r1, &Receiver::OnA}, {&r1, &Receiver::OnB}, false},
        {"other receiver, same method", {&r1, &Receiver::OnA}, {&r2, &Receiver::OnA}, false},
        {"virtual method, same receiver",
         {&r1, &Receiver::OnVirtual},
         {&r1, &Receiver::OnVirtual},
         true},
        {"derived and base pointer to one object",
         {&d, &Receiver::OnA},
         {static_cast<Receiver*>(&d), &Receiver::OnA},
         true},
        {"same free function", EventObjectHandler(&FreeA), EventObjectHandler(&FreeA), true},
        {"other free function", EventObjectHandler(&FreeA), EventObjectHandler(&FreeB), false},
        {"free function and method", EventObjectHandler(&FreeA), {&r1, &Receiver::OnA}, false},
        {"empty and member", {}, {&r1, &Receiver::OnA}, false},
        {"null receiver is empty", {static_cast<Receiver*>(nullptr), &Receiver::OnA}, {}, true},
    };
    // Both orders are tried, as a lopsided comparison could give the right answer from one side
    // and the wrong one from the other.
    for (const Case& c : cases) {
        EXPECT_EQ(c.lhs == c.rhs, c.equal) << c.what;
        EXPECT_EQ(c.rhs == c.lhs, c.equal) << c.what;
    }
}

TEST(EventObjectHandler, CallsTheMethodOnItsReceiver) {
    Derived d;
    BaseEvent evt("e");
    // A copy built from the derived pointer must reach the Receiver subobject of the same object.
    EventObjectHandler viaDerived(&d, &Receiver::OnA);
    // The copy is called instead of the original, which checks that copying keeps both receiver
    // and method.
    EventObjectHandler copy = viaDerived;
    copy(evt);
    // Built through the base method, a virtual call still reaches the override.
    EventObjectHandler(&d, &Receiver::OnVirtual)(evt);
    EXPECT_EQ(d.calls, (std::vector<std::string>{"A", "Derived::OnVirtual"}));
}

TEST(EventObjectHandler, CallsAFreeFunction) {
    freeCalls = 0;
    BaseEvent evt("e");
    // Const on purpose: a handler must be callable without being modified.
    const EventObjectHandler handler(&FreeA);
    handler(evt);
    EXPECT_EQ(freeCalls, 1);
}

TEST(EventObjectHandler, NullTargetsMakeAnEmptyHandlerThatCallsNothing) {
    Receiver r;
    // The four ways to have no target: nothing given, a null receiver, a null method and a null
    // function.
    const EventObjectHandler empties[] = {
        EventObjectHandler(),
        EventObjectHandler(static_cast<Receiver*>(nullptr), &Receiver::OnA),
        EventObjectHandler(&r, static_cast<void (Receiver::*)(BaseEvent&)>(nullptr)),
        EventObjectHandler(static_cast<EventObjectHandler::Function>(nullptr)),
    };
    BaseEvent evt("e");
    for (const EventObjectHandler& handler : empties) {
        EXPECT_TRUE(handler.IsEmpty());
        // Must return quietly; a call through a null method or function pointer would be undefined
        // behaviour.
        handler(evt);
    }
    EXPECT_TRUE(r.calls.empty());
    // Guards against an IsEmpty that answers true for everything, which would pass the loop above.
    EXPECT_FALSE(EventObjectHandler(&r, &Receiver::OnA).IsEmpty());
}

}  // namespace
