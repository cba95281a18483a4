#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/HeadlessFixture.h"

namespace {

// A child's visit to the balloon scene through the real executable and data: from the menu
// (two taps on the right arrow, then the centred button), one balloon held until full and let
// go (it floats off and is back on its stand by 14 s), one held full and popped by a second
// finger, three at once, and back to the menu.
class BalloonRun : public HeadlessRun {
  protected:
    static constexpr const char* kScript =
        "at 2.5 down 0 0.943 0.815\nat 2.55 up 0 0.943 0.815\n"
        "at 3.2 down 0 0.943 0.815\nat 3.25 up 0 0.943 0.815\n"
        "at 4.0 down 0 0.5 0.565\nat 4.05 up 0 0.5 0.565\n"
        "at 6.5 down 0 world 0.11 -3.2\nat 8.5 up 0 world 0.11 -3.2\n"
        "at 9.0 down 1 world -3.08 -3.2\nat 10.8 down 2 world -3.08 -3.0\n"
        "at 10.85 up 2 world -3.08 -3.0\nat 11.0 up 1 world -3.08 -3.2\n"
        "at 14.0 down 3 world -3.08 -3.2\nat 14.0 down 4 world 0.11 -3.2\n"
        "at 14.0 down 5 world 3.29 -3.2\nat 14.6 up 3 world -3.08 -3.2\n"
        "at 14.6 up 4 world 0.11 -3.2\nat 14.6 up 5 world 3.29 -3.2\n"
        "at 16.0 down 0 0.0625 0.111\nat 16.05 up 0 0.0625 0.111\n";
};

TEST_F(BalloonRun, HoldFullPopThreeFingersAndBack) {
    fs::path script = dir_ / "visit.script", trace = dir_ / "t.jsonl", wav = dir_ / "run.wav";
    std::ofstream(script) << kScript;
    ProcessResult r =
        Plinky("--headless --view main --seconds 18 --script '" + script.string() + "' --events '" +
               trace.string() + "' --record-audio '" + wav.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> lines = Trace(trace);
    std::vector<std::pair<double, std::string>> plays, opens;
    int pops = 0;
    for (const auto& l : lines) {
        std::string type = l["type"];
        if (type == "audio.play") plays.emplace_back(l["t"], l["clip"]);
        if (type == "view.open") opens.emplace_back(l["t"], l["view"]);
        if (type == "audio.sound" && l["clip"] == "sound_balloon_explode") ++pops;
        if (type == "log") {
            EXPECT_NE(l["level"], "error") << l.dump();
        }
    }
    auto opened = [&](const std::string& v, double after) {
        for (const auto& [t, name] : opens)
            if (name == v && t > after) return t;
        return -1.0;
    };
    double balloonOpen = opened("BalloonView", 4.0);
    ASSERT_GT(balloonOpen, 4.0) << "the centred balloon button opened the scene";
    EXPECT_GT(opened("MainView", 16.0), 16.0) << "the back button brought the menu back";

    // The held balloon: swelling from the touch, full 1.44 s later.
    auto firstPlay = [&](const std::string& clip, double after) {
        for (const auto& [t, name] : plays)
            if (name == clip && t > after - 0.02) return t;
        return -1.0;
    };
    double add = firstPlay("sound_balloon_add", 6.5), full = firstPlay("sound_balloon_full", 6.5);
    EXPECT_NEAR(add, 6.5, 0.05);
    EXPECT_NEAR(full - add, 1.44, 0.05);
    EXPECT_GE(pops, 1) << "the second finger popped the full balloon";
    int together = 0;
    for (const auto& [t, name] : plays)
        together += name == "sound_balloon_add" && std::fabs(t - 14.0) < 0.05;
    EXPECT_EQ(together, 3) << "three fingers, three balloons";

    // Both sounds are really in the recording; the scene is silent before the touch.
    std::size_t frames = 0;
    std::vector<float> left = LeftChannel(wav, frames);
    ASSERT_EQ(frames, 18u * 48000u);
    double quiet = Rms(left, 6.0, 6.45), swelling = Rms(left, add + 0.1, full - 0.05),
           ding = Rms(left, full, full + 0.3);
    EXPECT_LT(quiet, 0.002);
    EXPECT_GT(swelling, 0.01);
    EXPECT_GT(ding, 0.01);
}

}  // namespace
