/*
 * Parses touch scripts and plays them against a fake clock, checking the parsed events, the
 * touches seen in each frame and the error texts. Text goes through InputScript::Parse or Load
 * into a list of events sorted by time. FeedUntil pushes the events that are due into InputFeed,
 * and Input::BeginFrame turns them into the touches that Frame() prints, so FeedUntil has to run
 * first for an event to show in that frame. Input and Screen hold static state, which the fixture
 * sets up again for each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/TouchText.h"
#include "platform/backend/headless/InputScript.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"
#include "support/TestEngine.h"

using namespace Engine;
using InputTestSupport::Frame;
using TestSupport::LogCapture;

namespace {

// Uses EXPECT rather than ASSERT because a fatal assertion can only return from a void function.
// After a parse failure the caller goes on with an empty script, and its own checks then fail too.
InputScript MustParse(std::string_view text) {
    std::string error;
    auto script = InputScript::Parse(text, "taps.txt", error);
    EXPECT_TRUE(script) << error;
    return script ? *script : InputScript{};
}

// Everything the script pushed into the feed so far.
std::vector<InputEvent> Fed() {
    std::vector<InputEvent> events;
    // Taking the events empties the feed, so a second call returns only what was pushed in
    // between. A test that reads the feed this way must not call BeginFrame first, or the events
    // would already be gone.
    InputFeed::TakeEvents(events);
    return events;
}

// Mapping for scripts that hold only screen fractions. A call to it fails the test but does not
// stop it, so a point is still returned.
Vec2 NoWorld(Vec2) {
    ADD_FAILURE() << "no world point in this script";
    return {};
}

class InputScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::ResetForTests();
        // With 800 x 600 the fractions used here give whole pixels: 0.25 0.5 becomes (200,300),
        // with y counted from the bottom. It is set before each test, so a test may pick another
        // size without disturbing the next one.
        Screen::SetCurrentResolution(800, 600);
    }
    void TearDown() override { Input::ResetForTests(); }
};

}  // namespace

// A fake frame sequence a quarter second apart, so every scripted time falls exactly on a frame
// or between two.
TEST_F(InputScriptTest, PlaysAsARealFingerFrameByFrame) {
    InputScript script = MustParse(
        "# one finger slides and lifts, a second one is cancelled\n"
        "at 1.5 cancel 2 0.75 0.75\n"  // out of order on purpose: sorted by time
        "at 0 down 1 0.25 0.5\n"
        "at 0.6 move 1 0.5 0.25\n"
        "at 1.0 up 1 0.5 0.25\n"
        "at 1.0 down 2 0.75 0.75\n");
    // One entry per frame, at 0, 0.25, 0.5 seconds and so on. The move at 0.6 falls between two
    // frames and shows at 0.75, the fourth entry. At 1.0 one finger lifts while the other goes
    // down, and both appear in the same frame. The last entry is empty because an ended or
    // cancelled touch is reported for one frame only.
    const std::vector<std::string> frames = {
        "1 Began (200,300)",
        "1 Stationary (200,300)",
        "1 Stationary (200,300)",
        "1 Moved (400,450)",
        "1 Ended (400,450) | 2 Began (600,150)",
        "2 Stationary (600,150)",
        "2 Cancelled (600,150)",
        "",
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        script.FeedUntil(0.25 * static_cast<double>(f), NoWorld);
        Input::BeginFrame();
        EXPECT_EQ(Frame(), frames[f]) << "frame " << f;
    }
    EXPECT_TRUE(script.finished());
}

TEST_F(InputScriptTest, TapBetweenTwoFramesIsNotLost) {
    // Down and up are both due by the frame at 0.25, so they reach the feed together. The touch
    // must still begin in that frame and end in the next one, at 0.5, although the script has
    // nothing left to feed by then.
    InputScript script = MustParse("at 0.1 down 0 0.5 0.5\nat 0.2 up 0 0.5 0.5\n");
    std::vector<std::string> seen;
    for (double t : {0.0, 0.25, 0.5, 0.75}) {
        script.FeedUntil(t, NoWorld);
        Input::BeginFrame();
        seen.push_back(Frame());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "0 Began (400,300)", "0 Ended (400,300)", ""}));
}

TEST_F(InputScriptTest, ParsesEveryForm) {
    // Covers blank lines, an indented comment, Windows line ends, tabs and repeated spaces, along
    // with both kinds of point. The events are out of order in the text and come back sorted by
    // time: 0, 0.5, 1, 2.
    InputScript script = MustParse(
        "\n"
        "  # indented comment\r\n"
        "at 2 key back\r\n"
        "at\t0.5  move 3 world -1.5 2\n"
        "at 0 down 3 world 0 0\n"
        "at 1 up 3 1 0\n"
        "   \n");
    const auto& e = script.events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].action, InputScript::Action::Down);
    // Blank and comment lines count too, so the line number is the one an editor shows, and
    // sorting does not change it.
    EXPECT_EQ(e[0].line, 5);
    EXPECT_EQ(e[1].action, InputScript::Action::Move);
    EXPECT_TRUE(e[1].world);
    EXPECT_EQ(e[1].fingerId, 3);
    EXPECT_EQ(e[1].point, Vec2(-1.5f, 2.0f));
    EXPECT_EQ(e[2].action, InputScript::Action::Up);
    EXPECT_FALSE(e[2].world);
    EXPECT_EQ(e[3].action, InputScript::Action::Back);
    EXPECT_EQ(e[3].time, 2.0);
}

// Each text holds one mistake, and the whole message is compared, so both the wording and the line
// number are fixed. Numbers must be finite, and finger ids must be whole and not negative.
TEST_F(InputScriptTest, BadLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"at 1 press 0 0.5 0.5", "taps.txt:1: unknown action \"press\""},
        {"# taps\n\nat 1 down 0 abc 0.5", "taps.txt:3: expected a number for X"},
        {"at 1 down 0 0.5", "taps.txt:1: expected a number for Y"},
        {"at 1 down 0 nan 0.5", "taps.txt:1: expected a number for X"},
        {"at 1 down 0 world 0.5 y", "taps.txt:1: expected a number for Y"},
        {"at 1 down 0 0.5 0.5 0.5", "taps.txt:1: unexpected \"0.5\" at the end of the line"},
        {"at soon down 0 0.5 0.5", "taps.txt:1: expected a time in seconds (>= 0)"},
        {"at -1 down 0 0.5 0.5", "taps.txt:1: expected a time in seconds (>= 0)"},
        {"tap 1 down 0 0.5 0.5", "taps.txt:1: expected \"at\", found \"tap\""},
        {"at 1", "taps.txt:1: expected an action"},
        {"at 1 down -1 0.5 0.5", "taps.txt:1: expected a finger id (an integer >= 0)"},
        {"at 1 down 1.5 0.5 0.5", "taps.txt:1: expected a finger id (an integer >= 0)"},
        {"at 1 key home", "taps.txt:1: unknown key \"home\""},
        {"at 1 key back now", "taps.txt:1: unexpected \"now\" at the end of the line"},
        {"at 1 up 0 0.5 0.5", "taps.txt:1: finger up without down"},
        {"at 1 move 0 0.5 0.5", "taps.txt:1: finger move without down"},
        // The order that counts is the time order, not the file order.
        {"at 1 down 0 0.5 0.5\nat 0.5 cancel 0 0.5 0.5", "taps.txt:2: finger cancel without down"},
        {"at 0 down 0 0.5 0.5\nat 1 up 0 0.5 0.5\nat 2 up 0 0.5 0.5",
         "taps.txt:3: finger up without down"},
        {"at 0 down 4 0.5 0.5\nat 1 down 4 0.5 0.5",
         "taps.txt:2: finger 4 down while already down"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "taps.txt", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(InputScriptTest, LoadsAFileOrSaysItCannot) {
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/taps.txt", error));
    EXPECT_EQ(error, "/nonexistent/taps.txt: cannot open");

    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before Load reads it. Opening the same path again below truncates the file and replaces the
    // bad script with a good one.
    auto path = std::filesystem::temp_directory_path() / "plinky_input_script_test.txt";
    std::ofstream(path) << "at 0 down 0 0.5 0.5\nat 1 jump 0 0.5 0.5\n";
    EXPECT_FALSE(InputScript::Load(path.string(), error));
    // The error string still held the text of the first failure, so this also shows that Load
    // replaces it instead of appending.
    EXPECT_EQ(error, path.string() + ":2: unknown action \"jump\"");

    std::ofstream(path) << "at 0 down 0 0.5 0.5\nat 1 up 0 0.5 0.5\n";
    auto script = InputScript::Load(path.string(), error);
    // Removed before the fatal check, so that a failed load does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->events().size(), 2u);
}

TEST_F(InputScriptTest, FractionsFromTheTopLeftBecomePixelsFromTheBottomLeft) {
    // Width and height differ from the fixture's, and from each other, so a mixed-up axis would
    // show. For the third finger, x is 0.25 * 1000 = 250 and y is (1 - 0.2) * 500 = 400.
    Screen::SetCurrentResolution(1000, 500);
    InputScript script = MustParse(
        "at 0 down 0 0 0\n"
        "at 0 down 1 1 1\n"
        "at 0 down 2 0.25 0.2\n"
        "at 1 key back\n"
        "at 2 up 2 0.25 0.2\n");
    script.FeedUntil(0.5, NoWorld);
    auto fed = Fed();
    ASSERT_EQ(fed.size(), 3u);
    EXPECT_EQ(fed[0].position, Vec2(0, 500));   // top left
    EXPECT_EQ(fed[1].position, Vec2(1000, 0));  // bottom right
    EXPECT_EQ(fed[2].position, Vec2(250, 400));
    EXPECT_EQ(fed[2].fingerId, 2);

    script.FeedUntil(0.5, NoWorld);  // nothing is fed twice
    EXPECT_TRUE(Fed().empty());
    script.FeedUntil(1.0, NoWorld);  // an event exactly at the engine time is due
    fed = Fed();
    ASSERT_EQ(fed.size(), 1u);
    EXPECT_EQ(fed[0].type, InputEventType::BackKey);
    // The lift at 2 seconds is still waiting.
    EXPECT_FALSE(script.finished());
}

TEST_F(InputScriptTest, WorldPointsGoThroughTheGivenMapping) {
    InputScript script = MustParse("at 0 down 0 world 1.5 -2\nat 0 down 1 0.5 0.5\n");
    std::vector<Vec2> asked;
    auto toScreen = [&](Vec2 world) {
        asked.push_back(world);
        // World (1.5,-2) maps to (400 + 150, 300 - 200) = (550,100), the position expected in the
        // frame below.
        return Vec2{400 + world.x * 100, 300 + world.y * 100};
    };
    script.FeedUntil(0, toScreen);
    EXPECT_EQ(asked, (std::vector<Vec2>{{1.5f, -2.0f}}));  // screen fractions do not ask
    Input::BeginFrame();
    EXPECT_EQ(Frame(), "0 Began (550,100) | 1 Began (400,300)");
}

TEST_F(InputScriptTest, OffScreenPointsAreClampedAndLoggedOncePerLine) {
    LogCapture log;
    InputScript script = MustParse(
        "at 0 down 0 1.5 -0.5\n"
        "at 0 down 1 world 0 0\n"
        "at 0 down 2 0.5 0.5\n"
        "at 1 move 0 0.5 0.5\n");
    // The first point is 1.5 * 800 = 1200 by (1 + 0.5) * 600 = 900 before clamping, and the
    // mapping puts the second at x -20. Each is moved to the nearest edge and still fed, so the
    // touch is not lost. The third is on screen and must log nothing.
    script.FeedUntil(0, [](Vec2) { return Vec2{-20, 250}; });
    Input::BeginFrame();
    EXPECT_EQ(Frame(), "0 Began (800,600) | 1 Began (0,250) | 2 Began (400,300)");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].message.rfind("taps.txt:1: ", 0), 0u) << log.lines[0].message;
    // The log gives the point as it was before clamping, which is what helps to correct the
    // script.
    EXPECT_NE(log.lines[0].message.find("(1200, 900)"), std::string::npos);
    EXPECT_NE(log.lines[0].message.find("clamped"), std::string::npos);
    EXPECT_EQ(log.lines[1].message.rfind("taps.txt:2: ", 0), 0u) << log.lines[1].message;
    EXPECT_NE(log.lines[1].message.find("clamped"), std::string::npos);

    script.FeedUntil(1, [](Vec2) { return Vec2{-20, 250}; });
    EXPECT_EQ(log.lines.size(), 2u);  // an on-screen line logs nothing
}

TEST_F(InputScriptTest, WorldPointWithoutAMappingIsSkippedWithAnError) {
    LogCapture log;
    InputScript script = MustParse("at 0 down 0 world 1 1\nat 0 down 1 0.5 0.5\n");
    // Without a mapping a world point has no screen position, so its event is dropped and logged.
    // The event after it needs no mapping and still has to arrive.
    script.FeedUntil(0, nullptr);
    Input::BeginFrame();
    EXPECT_EQ(Frame(), "1 Began (400,300)");
    EXPECT_TRUE(log.Contains("taps.txt:1: no camera"))
        << (log.lines.empty() ? "" : log.lines[0].message);
}
