#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/HeadlessFixture.h"

namespace {

// The song keyboard through the real executable and data.
class MusicKeyboardRun : public HeadlessRun {
  protected:
    struct Note {
        double at, length;
        int finger, key;  // a white key, 0 to 20
    };
    // From the menu (three taps on the left arrow, then the centred button), then a melody on
    // two fingers: 4 s of playing, a 3.4 s pause, 2.5 s of playing.
    static std::vector<Note> Melody() {
        std::vector<Note> notes;
        const int first[] = {7, 7, 11, 11, 12, 12, 11, 10};
        for (int i = 0; i < 8; ++i)
            notes.push_back({7.0 + 0.5 * i, 0.6, i % 2, first[i]});
        const int second[] = {10, 9, 9, 8, 8};
        for (int i = 0; i < 5; ++i)
            notes.push_back({14.5 + 0.5 * i, 0.6, i % 2, second[i]});
        return notes;
    }
    static std::string Script() {
        std::ostringstream s;
        for (double at : {2.5, 3.2, 3.9})
            s << "at " << at << " down 0 0.057 0.815\nat " << at + 0.05 << " up 0 0.057 0.815\n";
        s << "at 4.6 down 0 0.5 0.565\nat 4.65 up 0 0.5 0.565\n";
        for (const Note& n : Melody()) {
            double x = 1.25 * n.key - 12.45;
            s << "at " << n.at << " down " << n.finger << " world " << x << " -4.3\n";
            s << "at " << n.at + n.length << " up " << n.finger << " world " << x << " -4.3\n";
        }
        return s.str();
    }
};

TEST_F(MusicKeyboardRun, TheSongIsHeardOnlyWhileKeysAreHeldAndEveryPressBursts) {
    fs::path script = dir_ / "melody.script", trace = dir_ / "t.jsonl", wav = dir_ / "run.wav";
    std::ofstream(script) << Script();
    ProcessResult r =
        Plinky("--headless --view main --seconds 18 --script '" + script.string() + "' --events '" +
               trace.string() + "' --record-audio '" + wav.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;

    double opened = -1;
    bool loaded = false;
    std::vector<std::pair<double, double>> volumes;
    std::vector<double> bursts;
    for (const auto& l : Trace(trace)) {
        std::string type = l["type"];
        double t = l["t"];
        if (type == "load" && l["path"] == "prefabs/ui/musicview") loaded = true;
        if (type == "view.open" && l["view"] == "MusicView") opened = t;
        if (type == "audio.volume" && opened > 0) volumes.emplace_back(t, l["value"]);
        if (type == "fx.show" && l["effect"].get<std::string>().starts_with("EfcNote"))
            bursts.push_back(t);
        if (type == "log" && loaded) {
            // The shipped scenes carry every part their animations move.
            EXPECT_EQ(l["level"].get<std::string>(), "info") << l.dump();
        }
    }
    ASSERT_GT(opened, 4.6) << "the centred music button opened the keyboard";
    ASSERT_LT(opened, 7.0);

    // Silent until the first key, full a quarter second later, silent again from 2 s after the
    // last key of the first phrase (11.1 s) for one second, back with the second phrase.
    auto volumeAt = [&](double t) {
        double v = 0;
        for (const auto& [at, value] : volumes)
            if (at <= t + 1e-6) v = value;
        return v;
    };
    EXPECT_EQ(volumeAt(6.99), 0.0);
    EXPECT_GT(volumeAt(7.05), 0.0);
    EXPECT_LT(volumeAt(7.2), 1.0);
    EXPECT_EQ(volumeAt(7.27), 1.0);
    EXPECT_EQ(volumeAt(13.05), 1.0);
    EXPECT_NEAR(volumeAt(13.6), 0.5, 0.05);
    EXPECT_EQ(volumeAt(14.2), 0.0);
    EXPECT_EQ(volumeAt(14.77), 1.0);

    // Every press bursts at once, a key held 0.6 s bursts again at 0.3 s; nothing off the keys.
    std::vector<Note> melody = Melody();
    for (const Note& n : melody) {
        int at = 0;
        for (double b : bursts)
            at += b >= n.at - 0.01 && b <= n.at + n.length + 0.01;
        EXPECT_GE(at, 2) << "the note at " << n.at;
    }
    for (double b : bursts) {
        bool held = false;
        for (const Note& n : melody)
            held |= b >= n.at - 0.01 && b <= n.at + n.length + 0.01;
        EXPECT_TRUE(held) << "a burst at " << b << " with no key held";
    }

    // The song is heard while keys are held and the fade lasts, and only then.
    std::size_t frames = 0;
    std::vector<float> left = LeftChannel(wav, frames);
    ASSERT_GE(left.size(), static_cast<std::size_t>(17.5 * 48000));
    EXPECT_LT(Rms(left, 6.6, 7.0), 1e-3) << "silent before the first key";
    for (double s = 7.5; s < 12.5; s += 1.0)
        EXPECT_GT(Rms(left, s, s + 1.0), 0.02) << "the song, second " << s;
    EXPECT_LT(Rms(left, 14.2, 14.5), 1e-3) << "silent in the pause";
    EXPECT_GT(Rms(left, 15.0, 17.0), 0.02) << "back with the second phrase";
}

// Each song scene, chosen with its button, at 16:9 and 2.4:1: drawn to every corner, and each
// scene a picture of its own above the same keyboard.
TEST_F(MusicKeyboardRun, SixScenesFillTheScreenAndDifferFromEachOther) {
    const double buttonX[] = {-3.79, -2.28, -0.76, 0.76, 2.28, 3.79};
    for (const char* size : {"1920x1080", "2400x1080"}) {
        std::vector<Png> shots;
        for (int n = 1; n <= 6; ++n) {
            fs::path script = dir_ / "pick.script",
                     png = dir_ / ("scene" + std::to_string(n) + ".png");
            std::ofstream(script) << "at 2.0 down 0 world " << buttonX[n - 1] << " 4.22\n"
                                  << "at 2.1 up 0 world " << buttonX[n - 1] << " 4.22\n";
            ProcessResult r = Plinky("--headless --view music --seconds 3 --size " +
                                     std::string(size) + " --script '" + script.string() +
                                     "' --screenshot 2.8='" + png.string() + "'");
            ASSERT_EQ(r.status, 0) << r.err;
            shots.push_back(LoadPng(png));
            const Png& p = shots.back();
            ASSERT_GT(p.w, 0) << png;
            for (auto [x, y] : {std::pair{2, 2}, {p.w - 3, 2}, {2, p.h - 3}, {p.w - 3, p.h - 3}}) {
                const unsigned char* px = p.At(x, y);
                EXPECT_GT(px[0] + px[1] + px[2], 60)
                    << "scene " << n << " " << size << " at " << x << "," << y;
            }
        }
        // Mean difference per channel over the scene (above the keys) and over the keys.
        auto diff = [](const Png& a, const Png& b, int y0, int y1) {
            double sum = 0;
            int count = 0;
            for (int y = y0; y < y1; y += 4)
                for (int x = 0; x < a.w; x += 4, ++count)
                    for (int c = 0; c < 3; ++c)
                        sum += std::abs(a.At(x, y)[c] - b.At(x, y)[c]);
            return sum / (3.0 * count);
        };
        const Png& first = shots[0];
        int keysTop = static_cast<int>(first.h * (5.12 + 1.75) / 10.24);
        for (int i = 0; i < 6; ++i)
            for (int j = i + 1; j < 6; ++j) {
                EXPECT_GT(diff(shots[i], shots[j], first.h / 5, keysTop - 10), 12.0)
                    << "scenes " << i + 1 << " and " << j + 1 << " look alike at " << size;
                EXPECT_LT(diff(shots[i], shots[j], keysTop + 40, first.h - 4), 2.0)
                    << "the keyboard changed between scenes " << i + 1 << " and " << j + 1;
            }
    }
}

}  // namespace
