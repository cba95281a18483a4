#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assetc/audio/Recipes.h"
#include "assetc_audio/BoardClips.h"
#include "assetc_audio/ClipProbe.h"

// The playground, vehicle and night sound boards: thirty clips a small child plays by pressing
// pictures. Each must be there, short, soft at its edges and mellow, and still sound like the
// thing on its button.
namespace {

using SoundBoardClipsB = BoardClips<4, 5, 6>;

// ---- Measures on a decoded clip -------------------------------------------------------------

// The share of a stretch's energy between `lo` and `hi` Hz.
double BandShare(const ClipProbe& c, double from, double to, double lo, double hi) {
    const auto power = FinePower(Stretch(c, from, to));
    const double bin = BinHz(c, power);
    double total = 0, band = 0;
    for (std::size_t i = 1; i < power.size(); ++i) {
        total += power[i];
        if (i * bin >= lo && i * bin < hi) band += power[i];
    }
    return total > 0 ? band / total : 0;
}

double Centroid(const ClipProbe& c, double from, double to) {
    const auto power = FinePower(Stretch(c, from, to));
    const double bin = BinHz(c, power);
    double total = 0, weighted = 0;
    for (std::size_t i = 1; i < power.size(); ++i) {
        total += power[i];
        weighted += power[i] * i * bin;
    }
    return total > 0 ? weighted / total : 0;
}

// How many times a second the loudness beats between `from` and `to`: a rotor's chop, an
// engine's putts, a cricket's pulses.
double BeatHz(const ClipProbe& c, double from, double to, double lo, double hi) {
    constexpr double kEnvelopeRate = 400;
    const auto x = Stretch(c, from, to);
    const auto hop = static_cast<std::size_t>(c.rate / kEnvelopeRate);
    std::vector<double> envelope;
    for (std::size_t i = 0; i + hop <= x.size(); i += hop) {
        envelope.push_back(Rms({x.begin() + static_cast<std::ptrdiff_t>(i),
                                x.begin() + static_cast<std::ptrdiff_t>(i + hop)}));
    }
    double mean = 0;
    for (double e : envelope)
        mean += e / static_cast<double>(envelope.size());
    for (double& e : envelope)
        e -= mean;
    constexpr std::size_t kSize = 8192;
    const auto power = PowerOf(envelope, kSize);
    const double bin = kEnvelopeRate / kSize;
    std::size_t best = static_cast<std::size_t>(lo / bin);
    for (std::size_t i = best; i < power.size() && i * bin <= hi; ++i) {
        if (power[i] > power[best]) best = i;
    }
    return best * bin;
}

// Where new sound starts: the times at which the spectrum grows most (a strike, a bounce), at
// least 60 ms apart, each at least a fifth as strong as the strongest. Frames are centred on
// their times, so a strike at the very start counts too.
std::vector<double> Onsets(const ClipProbe& c) {
    constexpr std::size_t kSize = 1024, kHop = 240;  // 5 ms steps
    std::vector<double> x(kSize / 2, 0.0);
    const auto clip = Stretch(c, 0, c.Seconds());
    x.insert(x.end(), clip.begin(), clip.end());
    std::vector<std::vector<double>> frames;
    for (std::size_t start = 0; start + kSize / 2 <= x.size(); start += kHop) {
        std::vector<double> part(kSize, 0.0);
        for (std::size_t i = 0; i < kSize && start + i < x.size(); ++i)
            part[i] = x[start + i];
        auto power = PowerOf(part, kSize);
        for (double& p : power)
            p = std::log1p(1e4 * std::sqrt(p));
        frames.push_back(std::move(power));
    }
    std::vector<double> flux(frames.size(), 0.0);
    for (std::size_t f = 1; f < frames.size(); ++f) {
        for (std::size_t k = 0; k < frames[f].size(); ++k)
            flux[f] += std::max(0.0, frames[f][k] - frames[f - 1][k]);
    }
    const double top = *std::max_element(flux.begin(), flux.end());
    const double hopSeconds = static_cast<double>(kHop) / c.rate;
    const auto spacing = static_cast<std::size_t>(0.06 / hopSeconds);
    std::vector<double> onsets;
    for (std::size_t f = 1; f < flux.size(); ++f) {
        if (flux[f] < 0.2 * top) continue;
        const std::size_t lo = f > spacing ? f - spacing : 0;
        const std::size_t hi = std::min(flux.size() - 1, f + spacing);
        const bool tallest =
            *std::max_element(flux.begin() + static_cast<std::ptrdiff_t>(lo),
                              flux.begin() + static_cast<std::ptrdiff_t>(hi) + 1) <= flux[f];
        if (!tallest || (!onsets.empty() && f * hopSeconds - onsets.back() < 0.06)) continue;
        onsets.push_back(f * hopSeconds);
    }
    return onsets;
}

// The separate sounds of a clip with silence between them (claps, beeps, hoots, syllables):
// each time its loudness climbs past a quarter of the loudest after falling below a tenth.
double Sounds(const ClipProbe& c) {
    return Bursts(c, {.on = 0.25, .off = 0.1, .quiet = 0, .hop = 0.01});
}

// How far the pitch swings: the highest over the lowest strongest frequency between `lo` and
// `hi` Hz in 20 ms steps from `from` to `to`.
double PitchSwing(const ClipProbe& c, double from, double to, double lo, double hi) {
    double low = 1e9, high = 0;
    for (double at = from; at + 0.02 <= to; at += 0.01) {
        const double hz = PeakHz(c, at, at + 0.02, lo, hi);
        low = std::min(low, hz);
        high = std::max(high, hz);
    }
    return high / low;
}

// Each button's clip is made exactly once, by a recipe or by a note list, and nothing else is
// named like a board's clip: a "sound_4_01" would build but never play.
TEST_F(SoundBoardClipsB, EveryButtonHasOneClipAndNoStrays) {
    std::map<std::string, int> sources;
    const std::vector<int>& boards = Build().Boards();
    for (const Assetc::Recipe& r : Assetc::Recipes::All()) {
        if (IsBoardClip(r.name, boards)) ++sources[r.name];
    }
    for (const auto& entry : std::filesystem::directory_iterator(ContentAudio())) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".notes" && IsBoardClip(stem, boards)) ++sources[stem];
    }
    for (const std::string& name : Build().Names()) {
        EXPECT_EQ(sources[name], 1) << name;
        sources.erase(name);
        EXPECT_NE(Clip(name), nullptr) << name << " was not built";
    }
    for (const auto& [name, count] : sources)
        ADD_FAILURE() << name << " is made but no button plays it";
}

// The loudest of the first millisecond against the loudest of the clip.
double OnsetShare(const ClipProbe& c) {
    float first = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(48, c.samples.size()); ++i)
        first = std::max(first, std::fabs(c.samples[i]));
    const double peak = Peak(c);
    return peak > 0 ? first / peak : 0;
}

TEST_F(SoundBoardClipsB, EveryClipIsShortMonoSoftEdgedMellowAndLevel) {
    for (const std::string& name : Build().Names()) {
        SCOPED_TRACE(name);
        const ClipProbe* c = Clip(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->rate, 48000);
        EXPECT_EQ(c->channels, 1);
        EXPECT_GE(c->Seconds(), 0.4);
        EXPECT_LE(c->Seconds(), 2.5);
        // No click as it starts, and it has died away by its end rather than stopping.
        const double onset = OnsetShare(*c);
        EXPECT_LT(onset, 0.3);
        const double tail = Rms(Stretch(*c, c->Seconds() - 0.02, c->Seconds())) / Peak(*c);
        EXPECT_LT(tail, 0.01);
        const double highs = c->EnergyAbove(7000);
        EXPECT_LT(highs, 0.01);
        // As loud as the app's other effects: a spiky clip would end up quieter.
        const ClipProbe::Levels levels = c->MeasureLevels();
        EXPECT_NEAR(levels.lufs, -16.0, 1.0);
        EXPECT_LE(levels.truePeak, -1.0);
        std::printf(
            "%-11s %4.2f s  %6.1f LUFS  %5.1f dBTP  onset %.3f  tail %.4f  >7k %.3f%%  "
            "centroid %5.0f Hz\n",
            name.c_str(), c->Seconds(), levels.lufs, levels.truePeak, onset, tail, 100 * highs,
            c->SpectralCentroid());
    }
    // Set PLINKY_AUDIO_PICTURES to a folder to get a spectrogram of each clip to look at.
    if (const char* pictures = std::getenv("PLINKY_AUDIO_PICTURES")) {
        for (const std::string& name : Build().Names())
            Clip(name)->WriteSpectrogram(std::filesystem::path(pictures) / (name + ".png"));
    }
}

// What makes each sound the thing on its button, as one number in a range.
struct Character {
    const char* name;
    const char* what;
    double (*measure)(const ClipProbe&);
    double lo, hi;
};

double Strikes(const ClipProbe& c) {
    return static_cast<double>(Onsets(c).size());
}

const Character kCharacters[] = {
    {"sound_4_1", "a whistle's high note (Hz)",
     [](const ClipProbe& c) { return PeakHz(c, 0.1, 0.5, 500, 6000); }, 2000, 3200},
    {"sound_4_2", "bounces", Strikes, 5, 8},
    {"sound_4_2", "each bounce sooner than the last: last gap over first",
     [](const ClipProbe& c) {
         const auto on = Onsets(c);
         return on.size() < 4 ? 1.0 : (on[on.size() - 1] - on[on.size() - 2]) / (on[1] - on[0]);
     },
     0.1, 0.7},
    {"sound_4_3", "the slide whistle climbs: top over bottom",
     [](const ClipProbe& c) {
         return PeakHz(c, 1.0, 1.2, 200, 4000) / PeakHz(c, 0.05, 0.2, 200, 4000);
     },
     3.0, 5.0},
    {"sound_4_4", "the spring's pitch wobbles: highest over lowest",
     [](const ClipProbe& c) { return PitchSwing(c, 0.05, 0.35, 120, 265); }, 1.25, 2.0},
    {"sound_4_5", "claps", Sounds, 5, 5},
    {"sound_4_6", "the party horn bends up as it unrolls: pitch after over before",
     [](const ClipProbe& c) { return c.FundamentalHz(0.35) / c.FundamentalHz(0.0); }, 1.12, 1.4},
    {"sound_4_8", "the xylophone runs up two octaves: last note over first",
     [](const ClipProbe& c) {
         return PeakHz(c, 0.6, 0.7, 300, 3000) / PeakHz(c, 0.0, 0.05, 300, 3000);
     },
     3.5, 4.5},
    {"sound_4_9", "the cymbal after the roll: brightness after over during",
     [](const ClipProbe& c) {
         return BandShare(c, 1.05, 1.6, 3000, 24000) / BandShare(c, 0.3, 0.85, 3000, 24000);
     },
     1.5, 100},
    {"sound_4_10", "the bicycle bell's ring (Hz)",
     [](const ClipProbe& c) { return PeakHz(c, 0.0, 1.0, 500, 6000); }, 1500, 2200},
    {"sound_5_1", "beeps", Sounds, 2, 2},
    {"sound_5_3", "the rotor's chop (beats a second)",
     [](const ClipProbe& c) { return BeatHz(c, 0.4, 1.8, 3, 40); }, 8, 15},
    {"sound_5_4", "the plane's note falls as it passes: coming over going",
     [](const ClipProbe& c) { return PeakHz(c, 0.3, 0.8, 90, 140) / PeakHz(c, 1.5, 2.0, 90, 140); },
     1.08, 1.3},
    {"sound_5_5", "\"nee\" above \"naw\": a fourth",
     [](const ClipProbe& c) {
         return PeakHz(c, 0.1, 0.4, 300, 1000) / PeakHz(c, 0.55, 0.85, 300, 1000);
     },
     1.28, 1.39},
    {"sound_5_7", "the tractor's putts (a second)",
     [](const ClipProbe& c) { return BeatHz(c, 0.2, 2.0, 2, 40); }, 4, 9},
    {"sound_5_8", "the racing car's note drops as it passes: coming over going",
     [](const ClipProbe& c) {
         return PeakHz(c, 0.3, 0.55, 150, 500) / PeakHz(c, 0.9, 1.3, 150, 500);
     },
     1.3, 2.0},
    {"sound_5_9", "the rocket's whoosh climbs: brightness late over early",
     [](const ClipProbe& c) { return Centroid(c, 1.4, 1.9) / Centroid(c, 0.1, 0.5); }, 2, 50},
    {"sound_5_10", "strikes of the tram bell", Strikes, 2, 2},
    {"sound_6_1", "hoots", Sounds, 3, 3},
    {"sound_6_2", "the crickets' pulses (a second)",
     [](const ClipProbe& c) { return BeatHz(c, 0.0, 2.0, 15, 60); }, 28, 38},
    {"sound_6_3", "the frog's low croak, on its \"bit\" (Hz)",
     [](const ClipProbe& c) { return c.FundamentalHz(0.19); }, 100, 250},
    {"sound_6_3", "syllables: rib-bit, rib-bit", Sounds, 4, 4},
    {"sound_6_4", "rain is broadband: the weakest octave's share from 500 Hz to 4 kHz",
     [](const ClipProbe& c) {
         double least = 1;
         for (double lo : {500.0, 1000.0, 2000.0}) {
             least = std::min(least, BandShare(c, 0, c.Seconds(), lo, 2 * lo));
         }
         return least;
     },
     0.05, 1},
    {"sound_6_5", "far thunder is all low (centroid, Hz)",
     [](const ClipProbe& c) { return Centroid(c, 0, c.Seconds()); }, 60, 300},
    {"sound_6_7", "the snore's whistle falls: start over end",
     [](const ClipProbe& c) {
         return PeakHz(c, 1.4, 1.6, 500, 3000) / PeakHz(c, 1.95, 2.15, 500, 3000);
     },
     1.2, 1.8},
    {"sound_6_10", "the shooting star falls: start over end",
     [](const ClipProbe& c) {
         return PeakHz(c, 0.02, 0.15, 300, 6000) / PeakHz(c, 0.9, 1.2, 300, 6000);
     },
     2, 5},
};

TEST_F(SoundBoardClipsB, EachClipSoundsLikeItsButton) {
    for (const Character& ch : kCharacters) {
        SCOPED_TRACE(std::string(ch.name) + ": " + ch.what);
        const ClipProbe* c = Clip(ch.name);
        ASSERT_NE(c, nullptr);
        const double value = ch.measure(*c);
        std::printf("%-11s %-72s %8.3f\n", ch.name, ch.what, value);
        EXPECT_GE(value, ch.lo);
        EXPECT_LE(value, ch.hi);
    }
}

// The bicycle's little bell rings well above the tram's big one, so the two bells never pass for
// each other.
TEST_F(SoundBoardClipsB, TheBicycleBellRingsAboveTheTramBell) {
    const ClipProbe* bicycle = Clip("sound_4_10");
    const ClipProbe* tram = Clip("sound_5_10");
    ASSERT_NE(bicycle, nullptr);
    ASSERT_NE(tram, nullptr);
    EXPECT_GT(PeakHz(*bicycle, 0, 1, 300, 6000), 1.4 * PeakHz(*tram, 0, 1, 300, 6000));
}

// A spectrum and a loudness contour for each clip, in dB: two clips this close would look and
// sound alike, as a recipe listed under two buttons does.
std::vector<double> Fingerprint(const ClipProbe& c) {
    std::vector<double> print;
    const auto power = FinePower(Stretch(c, 0, c.Seconds()));
    const double bin = BinHz(c, power);
    double total = 1e-20;
    for (double p : power)
        total += p;
    for (double lo = 100; lo < 7000; lo *= std::pow(2.0, 1.0 / 3)) {
        double band = 1e-20;
        for (std::size_t i = static_cast<std::size_t>(lo / bin);
             i < power.size() && i * bin < lo * std::pow(2.0, 1.0 / 3); ++i) {
            band += power[i];
        }
        print.push_back(std::max(10 * std::log10(band / total), -60.0));
    }
    const double peak = Peak(c);
    for (int slice = 0; slice < 10; ++slice) {
        const double at = 0.25 * slice;  // the same time scale for all: length tells clips apart
        const double level = Rms(Stretch(c, at, at + 0.25)) / peak;
        print.push_back(std::max(20 * std::log10(level + 1e-9), -60.0));
    }
    return print;
}

TEST_F(SoundBoardClipsB, NoTwoClipsAreAlike) {
    std::vector<NamedPrint> prints;
    for (const std::string& name : Build().Names()) {
        const ClipProbe* c = Clip(name);
        ASSERT_NE(c, nullptr) << name;
        prints.emplace_back(name, Fingerprint(*c));
    }
    const auto rmsDifference = [](const std::vector<double>& a, const std::vector<double>& b) {
        double sum = 0;
        for (std::size_t k = 0; k < a.size(); ++k)
            sum += (a[k] - b[k]) * (a[k] - b[k]);
        return std::sqrt(sum / static_cast<double>(a.size()));
    };
    const auto [pair, closest] = ExpectAllApart(prints, rmsDifference, 4.0);
    std::printf("    closest: %s, %.1f dB apart\n", pair.c_str(), closest);
}

}  // namespace
