#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/HeadlessFixture.h"
#include "support/Fft.h"

namespace {

constexpr int kBoards = 6;
constexpr int kButtons = 10;
constexpr double kRate = 48000;
constexpr std::size_t kWindow = 4096;
// The longest a board's sound may last, and the room each press gets so no two overlap.
constexpr double kLongest = 2.5;
constexpr double kSlot = 2.7;

// The sound boards through the real executable and data.
class SoundBoardRun : public HeadlessRun {
  protected:
    static bool Selector(int n, double& x, double& y) {
        return TopCentreWorldPoint("soundview", "BtnSound" + std::to_string(n), x, y);
    }
    static double BtnX(int k) { return 2.52 * ((k - 1) % 5 + 1) - 7.58; }
    static double BtnY(int k) { return k <= 5 ? -2.4 : -4.1; }

    // Once the curtain has gone, each board in turn: its selector tapped, then each button
    // pressed for a tenth of a second and lifted over it, one slot apart.
    static constexpr double kStart = 2.5, kSelectLead = 0.5;
    static constexpr double kPerBoard = kSelectLead + kSlot * kButtons;
    static std::string Script() {
        std::ostringstream s;
        for (int b = 0; b < kBoards; ++b) {
            double at = kStart + kPerBoard * b, x = 0, y = 0;
            EXPECT_TRUE(Selector(b + 1, x, y)) << "selector " << b + 1 << " anchored top centre";
            s << "at " << at << " down 0 world " << x << " " << y << "\n"
              << "at " << at + 0.05 << " up 0 world " << x << " " << y << "\n";
            at += kSelectLead;
            for (int k = 1; k <= kButtons; ++k, at += kSlot)
                s << "at " << at << " down 1 world " << BtnX(k) << " " << BtnY(k) << "\n"
                  << "at " << at + 0.1 << " up 1 world " << BtnX(k) << " " << BtnY(k) << "\n";
        }
        return s.str();
    }

    // The shape of a sound's spectrum: its power in third-octave bands from 63 Hz to 12.5 kHz,
    // summed over Hann windows across the whole sound, in dB about the bands' mean, so two sounds
    // compare by colour and not by loudness.
    static std::vector<double> Envelope(const std::vector<float>& s, double from, double to) {
        std::vector<double> bins(kWindow / 2);
        for (double at = from; at + kWindow / kRate <= to; at += 0.5 * kWindow / kRate) {
            const std::vector<double> power =
                TestSupport::HannPower(s, static_cast<std::size_t>(at * kRate), kWindow);
            for (std::size_t i = 0; i < bins.size(); ++i)
                bins[i] += power[i];
        }
        std::vector<double> bands;
        for (double centre = 63; centre <= 12600; centre *= std::pow(2.0, 1.0 / 3)) {
            double lo = centre / std::pow(2.0, 1.0 / 6), hi = centre * std::pow(2.0, 1.0 / 6),
                   sum = 1e-12;
            for (std::size_t i = 0; i < bins.size(); ++i) {
                double hz = static_cast<double>(i) * kRate / kWindow;
                if (hz >= lo && hz < hi) sum += bins[i];
            }
            bands.push_back(10 * std::log10(sum));
        }
        double mean = 0;
        for (double b : bands)
            mean += b / static_cast<double>(bands.size());
        for (double& b : bands)
            b -= mean;
        return bands;
    }
    // Root-mean-square difference of two envelopes, in dB.
    static double Distance(const std::vector<double>& a, const std::vector<double>& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            sum += (a[i] - b[i]) * (a[i] - b[i]);
        return std::sqrt(sum / static_cast<double>(a.size()));
    }
    // Where the sound starting at `at` has died away: the end of the last 20 ms stretch within
    // its slot that is within 40 dB of its loudest.
    static double End(const std::vector<float>& s, double at) {
        double loudest = 0, end = at;
        for (double t = at; t < at + kSlot - 0.02; t += 0.02)
            loudest = std::max(loudest, Rms(s, t, t + 0.02));
        for (double t = at; t < at + kSlot - 0.02; t += 0.02)
            if (Rms(s, t, t + 0.02) > loudest * 0.01) end = t + 0.02;
        return end;
    }
};

TEST_F(SoundBoardRun, EachBoardsTenButtonsPlayTheirOwnDistinctSounds) {
    fs::path script = dir_ / "boards.script", trace = dir_ / "t.jsonl", wav = dir_ / "run.wav";
    std::ofstream(script) << Script();
    const double seconds = kStart + kPerBoard * kBoards + 0.5;
    ProcessResult r = Plinky("--headless --view sound --seconds " + std::to_string(seconds) +
                             " --script '" + script.string() + "' --events '" + trace.string() +
                             "' --record-audio '" + wav.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;

    bool loaded = false, opened = false;
    std::vector<std::string> sounds;
    std::vector<double> onsets;
    for (const auto& l : Trace(trace)) {
        std::string type = l["type"];
        if (type == "load" && l["path"] == "prefabs/ui/soundview") loaded = true;
        if (type == "view.open" && l["view"] == "SoundView") opened = true;
        if (type == "audio.sound" && l["clip"] != "sound_touch") {
            sounds.push_back(l["clip"]);
            onsets.push_back(l["t"]);
        }
        // Every part the scenes move is there, and every sound.
        if (type == "log" && loaded) {
            EXPECT_EQ(l["level"].get<std::string>(), "info") << l.dump();
        }
    }
    ASSERT_TRUE(opened);
    std::vector<std::string> expected;
    for (int b = 1; b <= kBoards; ++b)
        for (int k = 1; k <= kButtons; ++k)
            expected.push_back("sound_" + std::to_string(b) + "_" + std::to_string(k));
    ASSERT_EQ(sounds, expected);

    std::size_t frames = 0;
    std::vector<float> left = LeftChannel(wav, frames);
    ASSERT_GE(left.size(), static_cast<std::size_t>((seconds - 0.5) * kRate));
    std::vector<std::vector<double>> envelopes;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE(sounds[i]);
        const double at = onsets[i], end = End(left, at);
        EXPECT_GT(Rms(left, at, end), 0.01) << "heard";
        EXPECT_LE(end - at, kLongest + 0.05) << "over within its time";
        EXPECT_GE(end - at, 0.3) << "long enough to tell what it is";
        float peak = 0;
        int clipped = 0;
        for (auto f = static_cast<std::size_t>(at * kRate);
             f < static_cast<std::size_t>((at + kSlot) * kRate); ++f) {
            peak = std::max(peak, std::fabs(left[f]));
            clipped += std::fabs(left[f]) >= 0.999f;
        }
        EXPECT_EQ(clipped, 0) << "peak " << peak;
        envelopes.push_back(Envelope(left, at, std::max(end, at + 0.2)));
    }
    // No two of the sixty look alike on a spectrum.
    double closest = 1e9;
    std::size_t a = 0, b = 0;
    for (std::size_t i = 0; i < envelopes.size(); ++i)
        for (std::size_t j = i + 1; j < envelopes.size(); ++j)
            if (double d = Distance(envelopes[i], envelopes[j]); d < closest) {
                closest = d;
                a = i;
                b = j;
            }
    std::printf("    closest pair: %s and %s, %.2f dB apart\n", sounds[a].c_str(),
                sounds[b].c_str(), closest);
    EXPECT_GT(closest, 2.0) << sounds[a] << " and " << sounds[b];
}

}  // namespace
