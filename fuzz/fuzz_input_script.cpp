// Feeds arbitrary text to the headless touch script parser. A refused script names the file and a
// line; an accepted one is in time order with every finger down before it moves or lifts, and
// playing it pushes each event once, on the screen, into frames that never hold more touches
// than fingers are down.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/backend/headless/InputScript.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"

namespace {

using Engine::InputScript;
using Action = InputScript::Action;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

bool IsFinger(Action a) {
    return a != Action::Back;
}

void CheckOrder(const InputScript& script) {
    std::vector<int> held;
    double last = 0.0;
    for (const InputScript::Event& e : script.events()) {
        FUZZ_REQUIRE(e.time >= last && std::isfinite(e.time) && e.line > 0);
        last = e.time;
        if (!IsFinger(e.action)) continue;
        FUZZ_REQUIRE(e.fingerId >= 0);
        auto it = std::find(held.begin(), held.end(), e.fingerId);
        if (e.action == Action::Down) {
            FUZZ_REQUIRE(it == held.end());
            held.push_back(e.fingerId);
        } else {
            FUZZ_REQUIRE(it != held.end());
            if (e.action != Action::Move) held.erase(it);
        }
    }
}

// A scene point to pixels as a camera would map it: scaled and moved, so big inputs overflow.
Engine::Vec2 WorldToScreen(Engine::Vec2 world) {
    return {kWidth / 2.0f + world.x * 58.6f, kHeight / 2.0f + world.y * 58.6f};
}

void Play(InputScript& script) {
    Engine::Input::ResetForTests();
    Engine::InputFeed::Clear();
    std::vector<int> fingers;
    for (const InputScript::Event& e : script.events())
        if (IsFinger(e.action) &&
            std::find(fingers.begin(), fingers.end(), e.fingerId) == fingers.end())
            fingers.push_back(e.fingerId);
    std::vector<Engine::InputEvent> fed;
    std::size_t pushed = 0;
    const auto& events = script.events();
    for (std::size_t i = 0; i <= events.size(); ++i) {
        double until = i < events.size() ? events[i].time : std::numeric_limits<double>::infinity();
        script.FeedUntil(until, WorldToScreen);
        Engine::InputFeed::TakeEvents(fed);
        for (const Engine::InputEvent& e : fed) {
            FUZZ_REQUIRE(e.position.x >= 0.0f && e.position.x <= kWidth);
            FUZZ_REQUIRE(e.position.y >= 0.0f && e.position.y <= kHeight);
            Engine::InputFeed::Push(e);
        }
        pushed += fed.size();
        // The frame sees what was fed, as the headless runner's frames do.
        Engine::Input::BeginFrame();
        FUZZ_REQUIRE(Engine::Input::touchCount() <= static_cast<int>(fingers.size()));
    }
    FUZZ_REQUIRE(script.finished() && pushed == events.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::LogCounter::Get();  // quiet
    Engine::Screen::SetCurrentResolution(kWidth, kHeight);
    std::string error;
    auto script = InputScript::Parse(FuzzSupport::AsText(data, size), "fuzz.script", error);
    if (!script) {
        FUZZ_REQUIRE(error.starts_with("fuzz.script:") && error.size() > 13);
        return 0;
    }
    FUZZ_REQUIRE(error.empty());
    CheckOrder(*script);
    Play(*script);
    return 0;
}
