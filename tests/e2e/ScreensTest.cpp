/*
 * Starts the real program headless, with no window, and judges it from outside, by the trace of
 * events it writes and the screenshots it takes. Run launches the program with its trace in the
 * fixture's folder, and Flow and Only then cut that trace down to the order of the screens or to
 * the events of one type. Two tests work on a copy of the data folder with one screen removed, to
 * pin down what the program falls back to. The last one samples corner pixels at several window
 * sizes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/HeadlessFixture.h"

namespace {

class Screens : public HeadlessRun {
  protected:
    // Each call writes the same t.jsonl, so a test must use the returned lines and not go back to
    // the file after another run. The status check is an EXPECT because gtest's ASSERT macros need
    // a function returning void; after a bad exit the trace is still read.
    std::vector<nlohmann::json> Run(const std::string& args) {
        fs::path trace = dir_ / "t.jsonl";
        ProcessResult r = Plinky("--headless --events '" + trace.string() + "' " + args);
        EXPECT_EQ(r.status, 0) << r.err;
        return Trace(trace);
    }
    // Matches are copied in trace order, so index n is the nth event of that type; the tests rely
    // on this when they index. With no match the result is empty, hence the size assertions before
    // indexing.
    static std::vector<nlohmann::json> Only(const std::vector<nlohmann::json>& lines,
                                            const std::string& type) {
        std::vector<nlohmann::json> out;
        for (const auto& l : lines)
            if (l["type"] == type) out.push_back(l);
        return out;
    }
    // "<type>:<detail>" for the screen events, in trace order.
    static std::vector<std::string> Flow(const std::vector<nlohmann::json>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            // The other keys are read only once the type has matched, because operator[] on a
            // const json needs the key to exist.
            if (l["type"] == "view.open" || l["type"] == "view.destroy")
                out.push_back(l["type"].get<std::string>() + ":" + l["view"].get<std::string>());
            if (l["type"] == "curtain") out.push_back("curtain:" + l["state"].get<std::string>());
        }
        return out;
    }
    static double T(const nlohmann::json& l) { return l["t"].get<double>(); }
};

TEST_F(Screens, StartShowsTheSplashThenTheCurtainBringsTheMenu) {
    auto lines = Run("--seconds 8");
    EXPECT_EQ(Flow(lines), (std::vector<std::string>{
                               "view.open:SplashView", "curtain:appearing", "view.open:LoadingView",
                               "view.destroy:SplashView", "curtain:opaque", "view.open:MainView",
                               "curtain:closing", "curtain:hidden"}));
    auto opens = Only(lines, "view.open");
    auto curtain = Only(lines, "curtain");
    ASSERT_EQ(opens.size(), 3u);
    ASSERT_EQ(curtain.size(), 4u);
    // The splash is up within a few frames and walks for about four seconds on a 16:9 screen.
    EXPECT_LT(T(opens[0]), 0.2);
    // By the flow above, opens holds splash, loading and menu, and curtain holds appearing,
    // opaque, closing and hidden. So these three lines time the splash, the curtain's closing over
    // the loading view, and its leaving the menu.
    EXPECT_NEAR(T(curtain[0]) - T(opens[0]), 4.0, 0.3);
    EXPECT_NEAR(T(curtain[1]) - T(opens[1]), 1.0, 0.05);
    EXPECT_NEAR(T(curtain[3]) - T(curtain[2]), 0.8, 0.06);
    std::vector<std::string> sounds;
    for (const auto& s : Only(lines, "audio.sound"))
        sounds.push_back(s["clip"]);
    EXPECT_EQ(sounds, (std::vector<std::string>{"sound_bug_point_1", "sound_bug_point_2",
                                                "sound_bug_point_3", "sound_bug_point_4"}));
    auto music = Only(lines, "audio.music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["clip"], "music_main_view");
    // Only errors fail here; a warning in the log passes.
    for (const auto& l : Only(lines, "log"))
        EXPECT_NE(l["level"], "error") << l.dump();
}

// The centred button is the band's; with its screen missing from the data folder the button
// leads back to the menu, never to a stuck curtain.
TEST_F(Screens, ATapOnTheCentredButtonStartsTheChangeAndAMissingScreenFallsBackToTheMenu) {
    fs::path data = dir_ / "data";
    // The data folder is found beside the folder holding the executable. Removing the screen from
    // a copy leaves the real data whole for the other tests.
    fs::copy(fs::path(bin_).parent_path().parent_path() / "data", data,
             fs::copy_options::recursive);
    fs::remove(data / "prefabs/ui/musicalgroupview");
    fs::path script = dir_ / "tap.script";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program is started.
    std::ofstream(script) << "at 4.0 down 0 0.5 0.565\nat 4.05 up 0 0.5 0.565\n";
    auto lines = Run("--view main --seconds 9 --data '" + data.string() + "' --script '" +
                     script.string() + "'");
    auto flow = Flow(lines);
    // The hidden curtain reports each time it is shown again.
    std::vector<std::string> expected = {"curtain:appearing",
                                         "view.open:LoadingView",
                                         "curtain:opaque",
                                         "view.open:MainView",
                                         "curtain:closing",
                                         "curtain:hidden",
                                         "curtain:appearing",
                                         "view.open:LoadingView",
                                         "curtain:opaque",
                                         "view.destroy:MainView",
                                         "view.destroy:MusicalGroupView",
                                         "view.open:MainView",
                                         "curtain:closing",
                                         "curtain:hidden"};
    EXPECT_EQ(flow, expected);
    auto curtain = Only(lines, "curtain");
    ASSERT_EQ(curtain.size(), 8u);
    // Index 4 is the second "appearing", the first curtain event after the four of the start; 4.05
    // is when the finger lifts.
    EXPECT_NEAR(T(curtain[4]), 4.05, 0.05) << "the tap starts the change";
    bool logged = false;
    for (const auto& l : Only(lines, "log"))
        logged |= l["message"].get<std::string>().find("\"band\" could not be opened") !=
                  std::string::npos;
    EXPECT_TRUE(logged);
    // at() throws when no sound was played, so the test fails instead of reading past the end.
    EXPECT_EQ(Only(lines, "audio.sound").at(0)["clip"], "sound_touch");
}

// Without a menu there is no way on; the child keeps the curtain's face, never an empty screen,
// while the app tries the menu again every few seconds.
TEST_F(Screens, AMenuThatCannotLoadKeepsTheCurtainUpAndIsTriedAgain) {
    fs::path data = dir_ / "data";
    fs::copy(fs::path(bin_).parent_path().parent_path() / "data", data,
             fs::copy_options::recursive);
    fs::remove(data / "prefabs/ui/mainview");
    fs::path png = dir_ / "curtain.png";
    auto lines = Run("--view main --seconds 8 --size 480x270 --data '" + data.string() +
                     "' --screenshot 7.5='" + png.string() + "'");
    std::vector<std::string> states;
    for (const auto& l : Only(lines, "curtain"))
        states.push_back(l["state"]);
    EXPECT_EQ(states, (std::vector<std::string>{"appearing", "opaque"}));
    int tries = 0;
    for (const auto& l : Only(lines, "log"))
        tries += l["message"].get<std::string>().find("the main menu could not be opened") !=
                 std::string::npos;
    // Tries come about 3 s apart, so a fourth would fall near 10.3 s, after the 8 s run. Changing
    // the run's length changes this count.
    EXPECT_EQ(tries, 3);  // about 1.2 s, 4.2 s and 7.3 s in
    // The curtain's sky, not the cream behind every screen.
    Png p = LoadPng(png);
    ASSERT_GT(p.w, 0);
    const unsigned char* px = p.At(p.w / 8, p.h / 2);
    // Blue must beat red by more than 40: a pixel of 120, 180, 230 passes, while a cream with more
    // red than blue fails.
    EXPECT_GT(px[2], px[0] + 40) << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
}

// Every screen fills every shape: nothing at the corners is left undrawn.
TEST_F(Screens, SplashCurtainAndMenuFillTheScreenAtEveryShape) {
    struct Shot {
        const char* name;
        const char* args;
        double at;
    };
    // Each moment must fall inside its own screen: 2.0 s is halfway through the splash's
    // four-second walk, and by 4.0 s the curtain has left the menu.
    const Shot shots[] = {
        {"splash", "", 2.0}, {"curtain", "--view main", 1.05}, {"menu", "--view main", 4.0}};
    for (const char* size : {"1024x768", "1920x1080", "2400x1080"}) {
        for (const Shot& s : shots) {
            fs::path png = dir_ / (std::string(s.name) + "-" + size + ".png");
            // The run goes on 0.1 s past the shot so that its moment is reached before the program
            // ends.
            Run(std::string(s.args) + " --seconds " + std::to_string(s.at + 0.1) + " --size " +
                size + " --screenshot " + std::to_string(s.at) + "='" + png.string() + "'");
            Png p = LoadPng(png);
            ASSERT_GT(p.w, 0) << png;
            // The samples sit two pixels in from each edge; at 1024x768 they are x 2 or 1021 and y
            // 2 or 765.
            for (auto [x, y] : {std::pair{2, 2}, {p.w - 3, 2}, {2, p.h - 3}, {p.w - 3, p.h - 3}}) {
                const unsigned char* px = p.At(x, y);
                // The three channels together must pass 120 of a possible 765, an average above 40
                // each, so dark colours are allowed but black is not.
                EXPECT_GT(px[0] + px[1] + px[2], 120)
                    << s.name << " " << size << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
