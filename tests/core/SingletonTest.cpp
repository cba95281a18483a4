/*
 * Tests how Singleton builds its instance on first use: once under concurrent access, again after
 * a failed constructor or a reset, and with an error instead of a deadlock when a constructor asks
 * for its own instance. Each service class provokes one of these cases or counts its
 * constructions. Instances and counters are static, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/Singleton.h"

using Game::Core::Singleton;

namespace {

// Slow to build, so concurrent first accesses really overlap inside the constructor.
class SlowService : public Singleton<SlowService> {
  public:
    // Atomic because a wrong double build would raise it from several threads at once.
    static inline std::atomic<int> constructions = 0;

  private:
    // The constructor is private, so the base class needs friendship to call it.
    friend class Singleton<SlowService>;
    SlowService() {
        ++constructions;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

class FlakyService : public Singleton<FlakyService> {
  public:
    static inline int attempts = 0;
    static inline bool fail = true;
    FlakyService() {
        // Counted before the throw, so failed attempts are included.
        ++attempts;
        if (fail) throw std::runtime_error("no camera yet");
    }
};

// Constructors that reach their own instance, directly or through another service.
class SelfService : public Singleton<SelfService> {
  public:
    SelfService() { Instance(); }
};
class CycleB;
class CycleA : public Singleton<CycleA> {
  public:
    // Defined below CycleB because its body needs that class to be complete.
    CycleA();
};
class CycleB : public Singleton<CycleB> {
  public:
    CycleB() { CycleA::Instance(); }
};
CycleA::CycleA() {
    CycleB::Instance();
}

class SingletonTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // SelfService and the Cycle classes need no reset: their constructors fail, so no instance
        // remains.
        SlowService::ResetInstanceForTests();
        FlakyService::ResetInstanceForTests();
        SlowService::constructions = 0;
        FlakyService::attempts = 0;
        FlakyService::fail = true;
    }
};

TEST_F(SingletonTest, ConcurrentFirstAccessBuildsOneInstance) {
    constexpr int kThreads = 16;
    // Holds the threads until all 16 have arrived. Without it, the first could finish building
    // before the others start.
    std::latch start(kThreads);
    std::vector<SlowService*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // Each thread writes its own element of a vector sized beforehand, so no lock is
            // needed; join makes the results visible to the checks.
            seen[i] = &SlowService::Instance();
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(SlowService::constructions, 1);
    for (SlowService* s : seen)
        EXPECT_EQ(s, seen[0]);
    EXPECT_EQ(&SlowService::Instance(), seen[0]);
    EXPECT_EQ(SlowService::constructions, 1);
    EXPECT_EQ(seen[0]->Name(), "EventObject");
}

TEST_F(SingletonTest, ThrowingConstructorLeavesNoInstanceAndALaterAccessSucceeds) {
    EXPECT_THROW(FlakyService::Instance(), std::runtime_error);
    EXPECT_FALSE(FlakyService::HasInstance());
    FlakyService::fail = false;
    FlakyService& service = FlakyService::Instance();
    EXPECT_TRUE(FlakyService::HasInstance());
    EXPECT_EQ(&FlakyService::Instance(), &service);
    // One failed attempt and one that succeeded; the second successful access reuses the instance.
    EXPECT_EQ(FlakyService::attempts, 2);
}

TEST_F(SingletonTest, ConstructorReachingItsOwnInstanceFailsInsteadOfHanging) {
    EXPECT_THROW(SelfService::Instance(), std::logic_error);
    EXPECT_FALSE(SelfService::HasInstance());
    // CycleA builds CycleB, whose constructor asks for CycleA again. The error raised there passes
    // out through both constructors, so neither class keeps an instance.
    EXPECT_THROW(CycleA::Instance(), std::logic_error);
    EXPECT_FALSE(CycleA::HasInstance());
    EXPECT_FALSE(CycleB::HasInstance());
}

TEST_F(SingletonTest, ResetForTestsMakesTheNextAccessBuildAgain) {
    EXPECT_FALSE(SlowService::HasInstance());
    SlowService::Instance();
    SlowService::ResetInstanceForTests();
    EXPECT_FALSE(SlowService::HasInstance());
    SlowService::Instance();
    EXPECT_EQ(SlowService::constructions, 2);
}

}  // namespace
