/*
 * Checks the headless runner and the files it reads and writes. The runner tests cover where
 * scripted touches land, how seconds become frames, and the refusal of a folder as a script. The
 * output tests send the trace, the sound and the screenshot to a device that is always full and
 * expect a failure with one clear log line. Input, screen and trace are global state, so the tests
 * that change them have to put them back or close them.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/WavWriter.h"
#include "platform/backend/headless/HeadlessDisplay.h"
#include "platform/backend/headless/HeadlessRunner.h"
#include "platform/backend/headless/InputScript.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/loop/Time.h"
#include "platform/render/RenderDevice.h"
#include "platform/trace/EventTrace.h"
#include "support/SceneCamera.h"
#include "support/TestEngine.h"

using namespace Engine;
using TestSupport::LogCapture;
namespace fs = std::filesystem;

namespace {

// As the app does on Android: a smaller render resolution, asked for as it starts.
struct SwitchesResolution : ComponentT<SwitchesResolution> {
    // This runs inside the first frame, after the runner has started, so the script's fractions
    // cannot be turned into pixels before it.
    void OnFirstEnable() override { Screen::SetResolution(960, 540, true); }
};

// The touches of frame 0 as the scene's ticks see them, by finger.
struct FirstFrameTouches : ComponentT<FirstFrameTouches> {
    // The map belongs to the test and has to be set before the first tick, which writes through
    // this pointer without a check.
    std::map<int, Vec2>* seen = nullptr;
    void Tick() override {
        // Later frames are ignored so that they cannot overwrite the positions of the first one.
        if (Time::frameCount() != 0) return;
        for (int i = 0; i < Input::touchCount(); ++i)
            (*seen)[Input::GetTouch(i).fingerId] = Input::GetTouch(i).position;
    }
};

// Counts lines and not occurrences, so a test can demand that a failure is reported exactly once.
int LinesContaining(const LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& l : log.lines)
        if (l.message.find(text) != std::string::npos) ++n;
    return n;
}

// The system's own wording is used, so the expected messages match whatever text it has for a full
// disk.
const std::string kDiskFull = std::strerror(ENOSPC);

}  // namespace

// Points at t = 0 are placed on the screen the app switched to in that frame, and a point that
// falls off it is clamped against it.
TEST(HeadlessRunner, FirstFramePointsLandOnTheScreenTheAppSwitchedTo) {
    // Touches or a resolution left by an earlier test would change the result. The same reset
    // follows below, once the inner scope has destroyed the engine and its scene.
    Input::ResetForTests();
    Screen::SetCurrentResolution(1920, 1080);
    {
        TestSupport::TestEngine engine;
        TestSupport::MakeSceneCamera();
        SceneObject::Create("App")->AddComponent<SwitchesResolution>();
        std::map<int, Vec2> seen;
        // Assigned before the run, since the component ticks in the very first frame.
        SceneObject::Create("Probe")->AddComponent<FirstFrameTouches>()->seen = &seen;
        std::string error;
        auto script = InputScript::Parse(
            "at 0 down 0 0.25 0.5\n"
            "at 0 down 1 0.9 0.1\n"
            "at 0 down 2 1.5 0.5\n"
            "at 0 down 3 world 0 0\n",
            "first.txt", error);
        ASSERT_TRUE(script) << error;
        LogCapture log;
        HeadlessRunner runner(engine.loop, nullptr);
        runner.SetScript(std::move(*script));
        ASSERT_TRUE(runner.Run(1));

        struct Case {
            int finger;
            Vec2 expected;
        };
        // Fractions are scaled by 960x540 and y is turned over: 0.9 and 0.1 become 864 and 540 -
        // 54 = 486. Finger 2 asks for 1.5 * 960 = 1440 and is held at the edge, 960. World (0, 0)
        // is the middle of the view. On the old 1920-wide screen, finger 0 would land at 480
        // instead of 240.
        const Case cases[] = {{0, {240, 270}}, {1, {864, 486}}, {2, {960, 270}}, {3, {480, 270}}};
        // Asserted first because reading a missing finger from the map would add it at (0, 0).
        ASSERT_EQ(seen.size(), 4u);
        for (const Case& c : cases) {
            EXPECT_NEAR(seen[c.finger].x, c.expected.x, 0.01f) << "finger " << c.finger;
            EXPECT_NEAR(seen[c.finger].y, c.expected.y, 0.01f) << "finger " << c.finger;
        }
        // The message gives the script's line number and the point before it was clamped.
        EXPECT_EQ(LinesContaining(log, "first.txt:3: point (1440, 270) is off the 960x540 screen"),
                  1);
        EXPECT_EQ(log.lines.size(), 1u);
    }
    Input::ResetForTests();
    Screen::SetCurrentResolution(1920, 1080);
}

TEST(HeadlessRunner, FramesForRoundsToTheNearestFrameAndSaturates) {
    constexpr long long kMost = std::numeric_limits<long long>::max();
    // Negative and NaN times count as no time. At 60 frames per second, 0.49 of a frame rounds
    // down and 0.51 up, and a time too long for the type gives its largest value, where a plain
    // conversion would be undefined.
    const struct {
        double seconds;
        long long frames;
    } cases[] = {
        {0.0, 0},
        {-1.0, 0},
        {std::nan(""), 0},
        {0.5, 30},
        {1.0 / 60.0 * 0.49, 0},
        {1.0 / 60.0 * 0.51, 1},
        {HeadlessRunner::kMaxSeconds, HeadlessRunner::kMaxFrames},
        {1e300, kMost},
        {std::numeric_limits<double>::infinity(), kMost},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeadlessRunner::FramesFor(c.seconds), c.frames) << c.seconds;
}

// A folder opens as a stream that reads nothing; it must not pass for an empty script.
TEST(HeadlessRunner, AFolderIsNoScript) {
    std::string error;
    // The temporary folder serves as a folder that is sure to exist.
    std::string folder = fs::temp_directory_path().string();
    EXPECT_FALSE(InputScript::Load(folder, error));
    EXPECT_EQ(error, folder + ": is a folder, not a script");
}

// /dev/full takes the open and refuses every write with ENOSPC, like a full disk.
TEST(HeadlessOutput, ATraceThatCannotBeWrittenFailsOnCloseWithOneLine) {
    LogCapture log;
    ASSERT_TRUE(EventTrace::Open("/dev/full"));
    EventTrace::Emit("start");
    Log::Warning("a line the trace's own sink cannot write either");
    EventTrace::Emit("end");
    // Opening and emitting raise no failure of their own; the result of Close is where the caller
    // learns that the trace is incomplete.
    EXPECT_FALSE(EventTrace::Close());
    EXPECT_FALSE(EventTrace::IsOpen());
    // Three writes were tried, yet the cause may be logged only once.
    EXPECT_EQ(LinesContaining(log, "cannot write the event trace to /dev/full: " + kDiskFull), 1);
    EXPECT_TRUE(EventTrace::Close());  // nothing open any more

    fs::path file = fs::temp_directory_path() / "plinky-headless-trace.jsonl";
    // A trace to an ordinary file has to work after the failed one, so no error may be carried
    // over.
    ASSERT_TRUE(EventTrace::Open(file.string()));
    EventTrace::Emit("start");
    EXPECT_TRUE(EventTrace::Close());
    EXPECT_GT(fs::file_size(file), 0u);
    fs::remove(file);
}

TEST(HeadlessOutput, ASoundFileThatCannotBeWrittenSaysWhy) {
    WavWriter wav;
    // The device accepts being opened, so Open can fail here only if it also writes something and
    // checks that it arrived.
    EXPECT_FALSE(wav.Open("/dev/full"));
    EXPECT_EQ(wav.error(), ENOSPC);
    EXPECT_FALSE(wav.Open("/no/such/folder/x.wav"));
    // The same writer now reports the new cause, not the one left from the first attempt.
    EXPECT_EQ(wav.error(), ENOENT);

    TestSupport::TestEngine engine;
    LogCapture log;
    HeadlessRunner runner(engine.loop, nullptr);
    // The runner passes the failure on as its result and adds the log line, which the writer alone
    // leaves to its caller.
    EXPECT_FALSE(runner.RecordAudio("/dev/full"));
    EXPECT_EQ(LinesContaining(log, "cannot write the sound to /dev/full: " + kDiskFull), 1);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(HeadlessOutput, AScreenshotThatCannotBeWrittenFailsWithOneLine) {
    auto display = HeadlessDisplay::Create(64, 48);
    ASSERT_TRUE(display);
    RenderDevice::SetCurrent(&display->device());
    LogCapture log;
    EXPECT_FALSE(display->Screenshot("/dev/full"));
    EXPECT_EQ(LinesContaining(log, "cannot write the screenshot /dev/full: " + kDiskFull), 1);
    // The total is checked as well, so no second message may accompany the expected one.
    EXPECT_EQ(log.lines.size(), 1u);

    fs::path file = fs::temp_directory_path() / "plinky-headless-shot.png";
    // The same display can still write a picture after a failed attempt.
    EXPECT_TRUE(display->Screenshot(file.string()));
    EXPECT_GT(fs::file_size(file), 0u);
    fs::remove(file);
}
