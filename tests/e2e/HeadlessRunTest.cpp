#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/HeadlessFixture.h"
#include "support/OggTestEncoder.h"

namespace {

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST_F(HeadlessRun, WritesATraceOfStartUpAndTheEnd) {
    fs::path trace = dir_ / "out.jsonl";
    ProcessResult r = Plinky("--headless --frames 120 --seed 7 --events '" + trace.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> lines = Trace(trace);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines.front()["type"], "start");
    std::vector<std::string> steps;
    for (const auto& l : lines) {
        ASSERT_TRUE(l.contains("t") && l.contains("frame") && l.contains("type")) << l.dump();
        if (l["type"] == "startup") steps.push_back(l["step"]);
    }
    EXPECT_EQ(steps,
              (std::vector<std::string>{"InitResolution", "InitCrashReport", "SleepTimeout",
                                        "TargetFrameRate", "Services", "AssetBundleManager.Init",
                                        "ArchivesReady", "SceneController"}));
    EXPECT_EQ(lines.back()["type"], "end");
    EXPECT_EQ(lines.back()["frames"], 120);
    EXPECT_NEAR(lines.back()["t"].get<double>(), 2.0, 1e-9);
}

TEST_F(HeadlessRun, SecondsBecomeFramesAtSixtyPerSecond) {
    fs::path trace = dir_ / "out.jsonl";
    ASSERT_EQ(Plinky("--headless --seconds 1.5 --events '" + trace.string() + "'").status, 0);
    EXPECT_EQ(Trace(trace).back()["frames"], 90);
}

TEST_F(HeadlessRun, BadCommandLinesPrintTheUsageAndExitWithTwo) {
    const std::string folder = "'" + dir_.string() + "'";
    const std::string bad[] = {
        "--bogus", "--headless", "--headless --frames", "--headless --frames -3",
        "--headless --frames 10 --seconds 1", "--frames 10", "--size 12",
        "--headless --seconds nan", "--headless --seconds inf", "--view nowhere", "--view",
        "--view main --scene ui", "--gl",
        // Past a day of frames, or past what the counts can hold.
        "--headless --frames 5184001", "--headless --frames 99999999999999999999",
        "--headless --seconds 86400.01", "--headless --seconds 1e300",
        "--headless --frames 1 --screenshot 1e300=x.png",
        // Longer than a WAV file can describe.
        "--headless --seconds 22400 --record-audio x.wav",
        "--headless --frames 1 --script " + folder};
    for (const std::string& args : bad) {
        ProcessResult r = Plinky(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("usage: plinky"), std::string::npos) << args;
    }
    EXPECT_NE(Plinky("--headless --frames 1 --script " + folder).err.find(dir_.string()),
              std::string::npos);
    EXPECT_EQ(Plinky("--help").status, 0);
    EXPECT_EQ(Plinky("--version").status, 0);
}

TEST_F(HeadlessRun, AnUnwritableTraceIsReportedAndFails) {
    ProcessResult r =
        Plinky("--headless --frames 1 --events '" + (dir_ / "no/such/dir/t.jsonl").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the event trace"), std::string::npos);
}

// Every output kind on a full disk: /dev/full takes the open and refuses every write.
TEST_F(HeadlessRun, AnOutputOnAFullDiskFailsTheRunWithOneLineSayingWhy) {
    const std::string full = std::strerror(ENOSPC);
    for (const char* output :
         {"--events /dev/full", "--screenshot 0.1=/dev/full", "--record-audio /dev/full"}) {
        ProcessResult r = Plinky(std::string("--headless --frames 10 ") + output);
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_EQ(Count(r.err, "/dev/full: " + full), 1) << output << "\n" << r.err;
    }
}

// A file-size limit lets each file start and then refuses it part-way, as a disk that fills up
// during the run: each output names its file and the reason once, and the run still ends.
TEST_F(HeadlessRun, AnOutputThatFailsPartWayFailsTheRunWithOneLineEach) {
    fs::path trace = dir_ / "t.jsonl", shot = dir_ / "s.png", wav = dir_ / "w.wav";
    std::string errFile = (dir_ / "err.txt").string();
    std::string cmd = "trap '' XFSZ; ulimit -f 1; XDG_STATE_HOME='" + dir_.string() + "' '" + bin_ +
                      "' --headless --frames 120 --scene sprites --events '" + trace.string() +
                      "' --screenshot 1='" + shot.string() + "' --record-audio '" + wav.string() +
                      "' >/dev/null 2>'" + errFile + "'";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::ifstream in(errFile);
    std::string err((std::istreambuf_iterator<char>(in)), {});
    const std::string tooLarge = std::strerror(EFBIG);
    EXPECT_EQ(Count(err, "cannot write the event trace to " + trace.string() + ": " + tooLarge), 1)
        << err;
    EXPECT_EQ(Count(err, "cannot write the screenshot " + shot.string() + ": " + tooLarge), 1)
        << err;
    EXPECT_EQ(Count(err, "cannot write the sound to " + wav.string() + ": " + tooLarge), 1) << err;
    EXPECT_GT(fs::file_size(trace), 0u);
}

// Android's rule renders 2400 x 1080 at 1423 x 640; the screenshot is still the child's screen.
TEST_F(HeadlessRun, ScreenshotsAreAtTheScreenSizeWhateverTheRenderResolution) {
    fs::path trace = dir_ / "t.jsonl", shot = dir_ / "a.png";
    ProcessResult r = Plinky("--headless --frames 70 --scene sprites --size 2400x1080 --events '" +
                             trace.string() + "' --screenshot 1.0='" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    bool sawResolution = false, sawShot = false;
    for (const auto& l : Trace(trace)) {
        if (l["type"] == "startup" && l["step"] == "InitResolution") {
            EXPECT_EQ(l["width"], 1423);
            EXPECT_EQ(l["height"], 640);
            sawResolution = true;
        }
        if (l["type"] == "screenshot") {
            EXPECT_EQ(l["frame"], 60);
            sawShot = true;
        }
    }
    EXPECT_TRUE(sawResolution && sawShot);
    Png png = LoadPng(shot);
    ASSERT_EQ(png.w, 2400);
    ASSERT_EQ(png.h, 1080);
    // The sky reaches the top corners and the grass the bottom ones: the picture fills the screen.
    for (int x : {5, 2394}) {
        const unsigned char* sky = png.At(x, 5);
        EXPECT_GT(sky[2], 200) << x;  // light blue
        EXPECT_GT(sky[2], sky[0]) << x;
        const unsigned char* grass = png.At(x, 1074);
        EXPECT_GT(grass[1], grass[0]) << x;  // green
        EXPECT_GT(grass[1], grass[2]) << x;
    }
}

TEST_F(HeadlessRun, AScreenshotAfterTheEndOfTheRunIsReported) {
    ProcessResult r = Plinky("--headless --frames 10 --screenshot 5=" + (dir_ / "x.png").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the run ended first"), std::string::npos) << r.err;
}

TEST_F(HeadlessRun, ABadScriptLineNamesTheFileAndLineAndExitsWithTwo) {
    fs::path script = dir_ / "taps.txt";
    std::ofstream(script) << "# a tap\nat 0.5 down 0 0.5 0.5\nat 0.6 press 0 0.5 0.5\n";
    ProcessResult r = Plinky("--headless --frames 60 --script '" + script.string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(script.string() + ":3: "), std::string::npos) << r.err;
    EXPECT_EQ(
        Plinky("--headless --frames 5 --script '" + (dir_ / "none.txt").string() + "'").status, 2);
}

TEST_F(HeadlessRun, TheFpsOverlayDrawsItsButtonInTheTopLeftCorner) {
    fs::path shot = dir_ / "fps.png";
    ASSERT_EQ(Plinky("--headless --frames 40 --fps --size 640x360 --screenshot 0.6='" +
                     shot.string() + "'")
                  .status,
              0);
    Png png = LoadPng(shot);
    ASSERT_EQ(png.w, 640);
    // Black button face near the corner, the cream background well outside it (the overlay is
    // 100 x 30 px; Android's rule keeps a screen this small as the render resolution).
    const unsigned char* face = png.At(3, 3);
    EXPECT_LT(face[0] + face[1] + face[2], 60);
    const unsigned char* cream = png.At(200, 100);
    EXPECT_GT(cream[0], 240);
    EXPECT_GT(cream[2], 190);
    // White label pixels inside the button.
    int bright = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 55; ++x)
            if (png.At(x, y)[0] > 200) ++bright;
    EXPECT_GT(bright, 10);
}

// The test canvas through the real executable: a tapped button darkens, the row in the scroll area
// moves under a drag and stays clipped to its viewport.
TEST_F(HeadlessRun, TheTestCanvasAnswersTapsAndDrags) {
    const char* root = PLINKY_SOURCE_DIR;
    fs::path before = dir_ / "before.png", after = dir_ / "after.png";
    ProcessResult r = Plinky("--headless --seconds 3 --scene ui --script '" + std::string(root) +
                             "/scripts/ui-tour.script' --screenshot 0.3='" + before.string() +
                             "' --screenshot 2.8='" + after.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Png a = LoadPng(before), b = LoadPng(after);
    ASSERT_EQ(a.w, 1920);
    ASSERT_EQ(b.w, 1920);
    // The coral button's face (canvas -500, 180 → pixel 460, 360) went darker.
    EXPECT_GT(a.At(440, 380)[0], 230);
    EXPECT_LT(b.At(440, 380)[0], 200);
    // The row moved: the first ball's face at the viewport's left is no longer coral.
    const unsigned char* p0 = a.At(400, 800);
    const unsigned char* p1 = b.At(400, 800);
    EXPECT_NE(int(p0[0]) * 65536 + p0[1] * 256 + p0[2], int(p1[0]) * 65536 + p1[1] * 256 + p1[2]);
    // Clipped: just left of the viewport (x 260) stays the sky's colour.
    EXPECT_GT(b.At(250, 800)[2], 240);
    EXPECT_LT(b.At(250, 800)[0], 160);
    // The faded panel: cream at half over the sky.
    const unsigned char* faded = a.At(1300, 250);
    EXPECT_NEAR(faded[0], (0x8f + 0xff) / 2, 4);
}

// A tap in frame N starts its sound within one 256-frame block of frame N's audio time, and the
// recording covers the whole run.
TEST_F(HeadlessRun, ASoundIsInTheRecordingWithinOneBlockOfItsFrame) {
    fs::create_directories(dir_ / "data/Resources/Audio");
    std::vector<float> tone(24000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(2 * 3.14159265f * 440 * static_cast<float>(i) / 48000);
    std::vector<std::uint8_t> ogg = OggTestEncoder::Encode(tone, 1, 48000);
    std::ofstream(dir_ / "data/Resources/Audio/sound_touch.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
    fs::path script = dir_ / "tap.txt", trace = dir_ / "t.jsonl", wav = dir_ / "run.wav";
    std::ofstream(script) << "at 0.5 down 0 world -4.0 -1.0\nat 0.6 up 0 world -4.0 -1.0\n";
    ProcessResult r =
        Plinky("--headless --frames 90 --scene sprites --data '" + (dir_ / "data").string() +
               "' --script '" + script.string() + "' --events '" + trace.string() +
               "' --record-audio '" + wav.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    long long frame = -1;
    for (const auto& l : Trace(trace))
        if (l["type"] == "audio.sound" && l["clip"] == "sound_touch") frame = l["frame"];
    ASSERT_EQ(frame, 30);
    std::size_t frames = 0;
    std::vector<float> left = LeftChannel(wav, frames);
    ASSERT_EQ(frames, 90u * 800u);  // 90 frames at 1/60 s: 1.5 s
    std::size_t onset = 0;
    while (onset < left.size() && std::fabs(left[onset]) < 0.02f)
        ++onset;
    const std::size_t frameStart = static_cast<std::size_t>(frame) * 800;
    EXPECT_GE(onset, frameStart);
    EXPECT_LE(onset, frameStart + 256 + 16);  // a block, and the tone's first rise
    // And it really is the tone: loud for a while after the onset.
    float peak = 0;
    for (std::size_t i = onset; i < onset + 4800 && i < left.size(); ++i)
        peak = std::max(peak, std::fabs(left[i]));
    EXPECT_GT(peak, 0.3f);
}

// The effects scene: the firework's burst, the drawn line and the skeleton figure all show.
TEST_F(HeadlessRun, TheEffectsSceneDrawsItsBurstLineAndFigure) {
    fs::path shot = dir_ / "fx.png";
    ASSERT_EQ(
        Plinky("--headless --seconds 0.5 --scene fx --screenshot 0.35='" + shot.string() + "'")
            .status,
        0);
    Png png = LoadPng(shot);
    ASSERT_EQ(png.w, 1920);
    auto brightIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2)
                if (png.At(x, y)[0] > 200 && png.At(x, y)[2] > 200) ++n;
        return n;
    };
    // The burst around world (4, 2): screen 1920 x 1080 at 105.5 px per unit.
    EXPECT_GT(brightIn(1250, 150, 1600, 550), 30);
    EXPECT_EQ(brightIn(100, 100, 500, 300), 0);  // empty night sky
    // The figure's coral body around world (-4, -1.5).
    const unsigned char* body = png.At(538, 700);
    EXPECT_GT(body[0], 230);
    EXPECT_LT(body[2], 150);
    // The line's warm end near world (6.3, 2.7): coral pixels there and not below it.
    int coral = 0;
    for (int y = 230; y < 280; ++y)
        for (int x = 1590; x < 1640; ++x)
            if (png.At(x, y)[0] > 200 && png.At(x, y)[2] < 160) ++coral;
    EXPECT_GT(coral, 50);
}
