/*
 * Turns the program's arguments into Options, or into a message saying what is wrong with them.
 * ParseCommandLine walks the list once, checks each value as it meets it and stops at the first
 * error. Rules that tie several options together are tested after the walk, so the order of the
 * arguments does not matter to them. This code prints nothing itself: main shows the error with
 * the usage text and acts on the options.
 */
#include "main/CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "platform/audio/WavWriter.h"
#include "platform/backend/headless/HeadlessRunner.h"
#include "views/SceneController.h"

namespace Plinky {
namespace {

using Engine::HeadlessRunner;
using Engine::WavWriter;

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    // Succeeds when the whole text is a number: from_chars stops at the first character it cannot
    // use, so ptr must reach the end. "12" passes; "12x", " 12", "+12" and an empty text fail, as
    // does a value T cannot hold. A double can still come out as infinity or NaN, which callers
    // have to rule out.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseSize(const std::string& text, int& w, int& h) {
    // Splits at the first x: "1920x1080" gives 1920 and 1080, while "1920x1080x2" fails because
    // "1080x2" is not a number. Both sides must lie in 1 to 16384, which leaves 0 free to mean
    // that no size was given.
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 &&
           h > 0 && w <= 16384 && h <= 16384;
}

}  // namespace

const char* Usage() {
    // Ends in a newline because main prints it without adding one. An option added to
    // ParseCommandLine has to be described here by hand.
    return "usage: plinky [--windowed] [--size WxH] [--data DIR] [--fps] [--view NAME | --scene "
           "NAME]\n"
           "       plinky --headless (--frames N | --seconds S) [--seed S] [--events FILE]\n"
           "              [--script FILE] [--screenshot T=FILE.png ...] [--gl]\n"
           "              [--record-audio FILE.wav] [--size WxH] [--data DIR] [--fps]\n"
           "              [--view NAME | --scene NAME]\n"
           "       plinky --help | --version\n"
           "\n"
           "  --windowed        run in a window instead of full screen\n"
           "  --size WxH        window (or headless screen) size in pixels\n"
           "  --data DIR        the data folder (default: data/ beside the program's folder)\n"
           "  --fps             show the frames-per-second overlay\n"
           "  --headless        run without a window or sound card at 1/60 s per frame\n"
           "  --frames N        headless: run N frames\n"
           "  --seconds S       headless: run S seconds (S * 60 frames)\n"
           "  --seed S          seed of the random source (default 0)\n"
           "  --events FILE     headless: write the event trace as JSON lines\n"
           "  --script FILE     headless: scripted touches (lines \"at T down|move|up|cancel\n"
           "                    FINGER X Y\", X Y screen fractions from the top left, or\n"
           "                    \"world X Y\"; \"at T key back\")\n"
           "  --record-audio F  headless: record the mixed sound of the whole run as a WAV\n"
           "  --screenshot T=F  headless: write the frame at engine time T as the PNG file F\n"
           "                    (repeatable; at the --size of the screen)\n"
           "  --gl              headless: draw the screenshots with OpenGL, as a window does\n"
           "                    (SDL's offscreen video driver; no display needed)\n"
           "  --view NAME       skip the splash and open a screen through the curtain: main,\n"
           "                    music, instrument, sound, band, balloon, bubble, fireworks, egg\n"
           "  --scene NAME      a built-in engine test scene instead of the app: sprites\n"
           "                    (scene drawing and touches), ui (a test canvas) or fx (effects\n"
           "                    and a skeleton)\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Returns a copy of r with the message set. Options read before the error stay in it, so
    // callers must look at error first.
    auto fail = [&r](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument, whatever it looks like, and moves i past it so that the loop
        // does not read it as an option. With "--events --gl" the file is named --gl and OpenGL
        // stays off.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--windowed") {
            o.windowed = true;
        } else if (a == "--fps") {
            o.fps = true;
        } else if (a == "--gl") {
            o.gl = true;
        } else if (a == "--frames") {
            // A count of 0 is valid: frames is an optional, so "--frames 0" still counts as given
            // in the checks after the loop.
            long long n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0) return fail("--frames needs a count");
            if (n > HeadlessRunner::kMaxFrames)
                return fail("--frames " + v + " is more than a day of frames");
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            // NaN fails the comparison, so !(s >= 0) catches it where s < 0 would not; isfinite
            // catches infinity.
            if (!value(v) || !ParseNumber(v, s) || !(s >= 0) || !std::isfinite(s))
                return fail("--seconds needs a number of seconds");
            if (s > HeadlessRunner::kMaxSeconds)
                return fail("--seconds " + v + " is more than a day");
            o.seconds = s;
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, o.seed)) return fail("--seed needs a whole number");
        } else if (a == "--events") {
            if (!value(o.eventsFile) || o.eventsFile.empty()) return fail("--events needs a file");
        } else if (a == "--data") {
            if (!value(o.dataFolder) || o.dataFolder.empty()) return fail("--data needs a folder");
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height))
                return fail("--size needs WxH, for example 1920x1080");
        } else if (a == "--screenshot") {
            // The first = splits the value, so the file name may contain more of them.
            // "1.0=menu.png" has eq 3, giving time 1.0 and file menu.png; "=a.png" fails on the
            // empty time and "1.0=" on the empty name.
            auto eq = value(v) ? v.find('=') : std::string::npos;
            double t = 0;
            if (eq == std::string::npos || eq + 1 >= v.size() || !ParseNumber(v.substr(0, eq), t) ||
                !(t >= 0) || !std::isfinite(t))
                return fail("--screenshot needs T=FILE.png, for example 1.0=menu.png");
            if (t > HeadlessRunner::kMaxSeconds)
                return fail("--screenshot " + v + " is later than a run can last");
            o.screenshots.emplace_back(t, v.substr(eq + 1));
        } else if (a == "--record-audio") {
            if (!value(o.recordAudioFile) || o.recordAudioFile.empty())
                return fail("--record-audio needs a WAV file");
        } else if (a == "--script") {
            if (!value(o.scriptFile) || o.scriptFile.empty()) return fail("--script needs a file");
            std::error_code ec;
            if (std::filesystem::is_directory(o.scriptFile, ec))
                return fail("--script needs a file, and " + o.scriptFile + " is a folder");
        } else if (a == "--scene") {
            if (!value(o.scene) || (o.scene != "sprites" && o.scene != "ui" && o.scene != "fx"))
                return fail("--scene knows three test scenes: sprites, ui and fx");
        } else if (a == "--view") {
            if (!value(o.view) || !Game::Main::Controller::SceneController::ViewTypeNamed(o.view))
                return fail(
                    "--view knows main, music, instrument, sound, band, balloon, bubble, "
                    "fireworks and egg");
        } else {
            return fail("unknown option " + a);
        }
    }
    // Help and version skip the combination rules, so "--headless --help" works without a run
    // length. A bad option anywhere in the list has already returned an error by now.
    if (o.help || o.version) return r;
    if (!o.view.empty() && !o.scene.empty()) return fail("give --view or --scene, not both");
    if (o.headless && o.frames && o.seconds) return fail("give --frames or --seconds, not both");
    if (o.headless && !o.frames && !o.seconds)
        return fail("--headless needs --frames or --seconds");
    if (o.headless && !o.recordAudioFile.empty()) {
        // Exactly one of frames and seconds is set by now, so seconds can be read when frames is
        // empty. The length is compared in audio frames, kFramesPerFrame for each engine frame.
        long long frames = o.frames ? *o.frames : HeadlessRunner::FramesFor(*o.seconds);
        if (frames * HeadlessRunner::kFramesPerFrame > WavWriter::kMaxFrames)
            return fail("--record-audio holds at most " +
                        std::to_string(WavWriter::kMaxFrames / WavWriter::kSampleRate) +
                        " seconds, the most a WAV file can describe");
    }
    // --seed, --size, --data, --fps, --view and --scene are not tested here because they apply in
    // a window too.
    if (!o.headless && (o.frames || o.seconds || !o.eventsFile.empty() || !o.scriptFile.empty() ||
                        !o.screenshots.empty() || !o.recordAudioFile.empty() || o.gl))
        return fail(
            "--frames, --seconds, --events, --script, --screenshot, --gl and --record-audio go "
            "with --headless");
    return r;
}

}  // namespace Plinky
