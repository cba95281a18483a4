/*
 * Checks that BaseController::Create runs BindGlobalEvents once, after construction and in its
 * most derived version. Probe and Deeper note each run in bindCalls, and Probe also binds OnPing,
 * so firing "ping" shows that the binding works. The global event system is shared by the whole
 * process, so the fixture clears it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "core/BaseController.h"
#include "core/BaseEvent.h"
#include "core/GlobalEventSystem.h"

using Game::Core::BaseEvent;
using Game::Core::EventObjectHandler;
using Game::Core::GlobalEventSystem;
using Game::Main::Controller::BaseController;

namespace {

// Records what its BindGlobalEvents saw, to show it ran on the finished object.
class Probe : public BaseController {
  public:
    Probe(Key key, std::string label) : BaseController(key), label(std::move(label)) {}

    void OnPing(BaseEvent&) { ++pings; }

    std::vector<std::string> bindCalls;
    int pings = 0;

  protected:
    // A call from the base constructor could not reach this override, because virtual calls there
    // stop at the base's own version.
    void BindGlobalEvents() override {
        bindCalls.push_back("Probe:" + label);
        GlobalEventSystem::Bind("ping", EventObjectHandler(this, &Probe::OnPing));
    }

    std::string label;
};

class Deeper : public Probe {
  public:
    Deeper(Key key, std::string label, int depth) : Probe(key, std::move(label)), depth(depth) {}

  protected:
    // Doesn't call Probe's version, so a Deeper leaves "ping" unbound and logs a single entry.
    void BindGlobalEvents() override { bindCalls.push_back("Deeper:" + std::to_string(depth)); }

  private:
    int depth;
};

// Nothing can build a controller without going through Create.
static_assert(!std::is_constructible_v<Probe, std::string>);
// With a default-constructible Key, callers could make one and use Probe's public constructor
// directly.
static_assert(!std::is_default_constructible_v<BaseController::Key>);

class BaseControllerTest : public ::testing::Test {
  protected:
    void SetUp() override { GlobalEventSystem::Clear(); }
    void TearDown() override { GlobalEventSystem::Clear(); }
};

TEST_F(BaseControllerTest, CreateRunsTheMostDerivedBindOnceAfterConstruction) {
    auto probe = BaseController::Create<Probe>("scene");
    EXPECT_EQ(probe->bindCalls, std::vector<std::string>{"Probe:scene"});
    EXPECT_TRUE(GlobalEventSystem::Fire(BaseEvent("ping")));
    EXPECT_EQ(probe->pings, 1);

    auto deeper = BaseController::Create<Deeper>("scene", 3);
    EXPECT_EQ(deeper->bindCalls, std::vector<std::string>{"Deeper:3"});
    EXPECT_EQ(deeper->Name(), "EventObject");
}

}  // namespace
