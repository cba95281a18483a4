#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/HeadlessFixture.h"
#include "support/Fft.h"

namespace {

constexpr int kInstruments = 9;
constexpr int kNotes = 10;
constexpr int kDrums = 7;
constexpr double kRate = 48000;
// Spectra of 8192 samples (0.17 s, 5.9 Hz a bin).
constexpr std::size_t kWindow = 8192;

// The instruments through the real executable and data.
class InstrumentRun : public HeadlessRun {
  protected:
    static bool Selector(int n, double& x, double& y) {
        return TopCentreWorldPoint("instrumentview", "BtnInstrument" + std::to_string(n), x, y);
    }
    static constexpr double kBtnY = -3.96;
    static double BtnX(int k) { return 1.27 * k - 7.0; }

    // Once the curtain has gone, each instrument in turn: its selector tapped, then one finger
    // sliding from the first note button to the last, half a second on each (a bowed or blown
    // note before it is past its swell by then).
    static constexpr double kStart = 2.5, kPerInstrument = 6.5, kSelectLead = 0.5, kStep = 0.5;
    static std::string Script() {
        std::ostringstream s;
        for (int i = 0; i < kInstruments; ++i) {
            double at = kStart + kPerInstrument * i, x = 0, y = 0;
            EXPECT_TRUE(Selector(i + 1, x, y)) << "selector " << i + 1 << " anchored top centre";
            s << "at " << at << " down 0 world " << x << " " << y << "\n"
              << "at " << at + 0.05 << " up 0 world " << x << " " << y << "\n";
            at += kSelectLead;
            s << "at " << at << " down 1 world " << BtnX(1) << " " << kBtnY << "\n";
            for (int k = 2; k <= kNotes; ++k)
                s << "at " << at + kStep * (k - 1) << " move 1 world " << BtnX(k) << " " << kBtnY
                  << "\n";
            s << "at " << at + kStep * kNotes << " up 1 world " << BtnX(kNotes) << " " << kBtnY
              << "\n";
        }
        return s.str();
    }

    // Power per bin of the window of samples starting at `from` seconds, Hann windowed.
    static std::vector<double> Power(const std::vector<float>& s, double from) {
        return TestSupport::HannPower(s, static_cast<std::size_t>(from * kRate), kWindow);
    }
    // What a note brought: the spectrum just after its onset where it is well above the one just
    // before, in which the notes before it still ring. A partial of those moves a bin or two
    // with vibrato, so the bar is the loudest of its neighbours before.
    static std::vector<double> Onset(const std::vector<float>& s, double at) {
        std::vector<double> after = Power(s, at + 0.05), before = Power(s, at - 0.18);
        std::vector<double> out(after.size());
        for (std::size_t i = 2; i + 2 < after.size(); ++i) {
            double was = *std::max_element(before.begin() + static_cast<std::ptrdiff_t>(i - 2),
                                           before.begin() + static_cast<std::ptrdiff_t>(i + 3));
            if (after[i] > 4 * was) out[i] = after[i];
        }
        return out;
    }
    static double Hz(double bin) { return bin * kRate / kWindow; }
    // The fundamental: the strongest line from 60 Hz to 4 kHz, or the lowest line at a half,
    // third or quarter of it that is at least a tenth as strong (a horn's or a reed's first
    // harmonic is often weaker than its second).
    static double Fundamental(const std::vector<double>& p) {
        auto lo = static_cast<std::size_t>(60 * kWindow / kRate),
             hi = static_cast<std::size_t>(4000 * kWindow / kRate);
        std::size_t top = lo;
        for (std::size_t i = lo; i <= hi; ++i)
            if (p[i] > p[top]) top = i;
        auto peakNear = [&](double bin) {
            auto c = static_cast<std::size_t>(std::lround(bin));
            std::size_t best = c;
            for (std::size_t i = c - 2; i <= c + 2; ++i)
                if (p[i] > p[best]) best = i;
            return best;
        };
        std::size_t f = top;
        for (int d = 4; d >= 2; --d) {
            double bin = static_cast<double>(top) / d;
            if (bin < static_cast<double>(lo)) continue;
            std::size_t cand = peakNear(bin);
            if (p[cand] >= 0.1 * p[top]) {
                f = cand;
                break;
            }
        }
        // Between bins by the parabola through the peak and its neighbours (of log power).
        double a = std::log(p[f - 1] + 1e-30), b = std::log(p[f] + 1e-30),
               c = std::log(p[f + 1] + 1e-30);
        double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
        return Hz(static_cast<double>(f) + std::clamp(shift, -0.5, 0.5));
    }
    // The power-weighted mean frequency from 40 Hz to 16 kHz.
    static double Centroid(const std::vector<double>& p) {
        double sum = 0, weighted = 0;
        for (std::size_t bin = static_cast<std::size_t>(40 * kWindow / kRate);
             bin < static_cast<std::size_t>(16000 * kWindow / kRate); ++bin) {
            sum += p[bin];
            weighted += p[bin] * Hz(static_cast<double>(bin));
        }
        return sum > 0 ? weighted / sum : 0;
    }
};

TEST_F(InstrumentRun, AGlissandoOnEachInstrumentPlaysItsTenNotesInOrderRising) {
    fs::path script = dir_ / "gliss.script", trace = dir_ / "t.jsonl", wav = dir_ / "run.wav";
    std::ofstream(script) << Script();
    const double seconds = kStart + kPerInstrument * kInstruments + 1.0;
    ProcessResult r = Plinky("--headless --view instrument --seconds " + std::to_string(seconds) +
                             " --script '" + script.string() + "' --events '" + trace.string() +
                             "' --record-audio '" + wav.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;

    bool loaded = false, opened = false;
    std::vector<std::string> notes;
    std::vector<double> onsets;
    int bursts = 0;
    for (const auto& l : Trace(trace)) {
        std::string type = l["type"];
        if (type == "load" && l["path"] == "prefabs/ui/instrumentview") loaded = true;
        if (type == "view.open" && l["view"] == "InstrumentView") opened = true;
        if (type == "audio.sound" && l["clip"].get<std::string>().starts_with("sound_ins_")) {
            notes.push_back(l["clip"]);
            onsets.push_back(l["t"]);
        }
        if (type == "fx.show" && l["effect"].get<std::string>().starts_with("EfcNote")) ++bursts;
        // The shipped players carry every animation the view asks for, and every note is there.
        if (type == "log" && loaded) {
            EXPECT_EQ(l["level"].get<std::string>(), "info") << l.dump();
        }
    }
    ASSERT_TRUE(opened);
    std::vector<std::string> expected;
    for (int i = 1; i <= kInstruments; ++i)
        for (int k = 1; k <= kNotes; ++k)
            expected.push_back("sound_ins_" + std::to_string(i) + "_" + std::to_string(k));
    ASSERT_EQ(notes, expected);
    EXPECT_EQ(bursts, kInstruments * kNotes);

    std::size_t frames = 0;
    std::vector<float> left = LeftChannel(wav, frames);
    ASSERT_GE(left.size(), static_cast<std::size_t>((seconds - 0.5) * kRate));
    for (int i = 0; i < kInstruments; ++i) {
        std::vector<double> measure;
        for (int k = 0; k < kNotes; ++k) {
            double at = onsets[static_cast<std::size_t>(i * kNotes + k)];
            EXPECT_GT(Rms(left, at, at + 0.2), 0.01)
                << "note " << k + 1 << " of instrument " << i + 1 << " is heard";
            std::vector<double> p = Onset(left, at);
            measure.push_back(i + 1 == kDrums ? Centroid(p) : Fundamental(p));
        }
        std::ostringstream row;
        for (double m : measure)
            row << static_cast<int>(std::lround(m)) << " ";
        SCOPED_TRACE((i + 1 == kDrums ? "centroids " : "pitches ") + row.str());
        for (int k = 1; k < kNotes; ++k)
            EXPECT_GT(measure[static_cast<std::size_t>(k)],
                      measure[static_cast<std::size_t>(k - 1)] * 1.02)
                << "instrument " << i + 1 << ", note " << k + 1 << " over note " << k;
    }
}

}  // namespace
