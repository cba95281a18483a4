// The farm, home and under-the-sea boards' thirty sounds, built as the app gets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assetc/audio/Recipes.h"
#include "assetc_audio/BoardClips.h"
#include "assetc_audio/ClipProbe.h"

namespace {

using SoundBoardClipsA = BoardClips<1, 2, 3>;

// Separate sounds: stretches whose level rises within 20 dB of the loudest, each ended by at
// least 25 ms more than 6 dB below that.
constexpr BurstRule kApart{.on = 0.1, .off = 0.05, .quiet = 0.025, .hop = 0.005};

// Power per bin of 2048-point Hann frames, `hop` frames apart.
std::vector<std::vector<double>> Frames(const ClipProbe& clip, std::size_t hop = 1024) {
    constexpr std::size_t kSize = 2048;
    const std::vector<double> x = Stretch(clip, 0, clip.Seconds());
    std::vector<std::vector<double>> frames;
    for (std::size_t start = 0; start + kSize <= x.size(); start += hop) {
        frames.push_back(PowerOf({x.begin() + static_cast<std::ptrdiff_t>(start),
                                  x.begin() + static_cast<std::ptrdiff_t>(start + kSize)},
                                 kSize));
    }
    return frames;
}

// How much the loudest parts of the spectrum flicker from one moment to the next: the median
// change (dB) of each louder frame's eight strongest bins in the next frame, beyond the change
// of the frame as a whole. A ringing tone's lines rise and fall with the sound; noise's bins
// jump about on their own, whatever its colour.
double Flicker(const ClipProbe& clip) {
    const auto frames = Frames(clip, 2048);
    std::vector<double> energy;
    for (const auto& f : frames) {
        double sum = 0;
        for (double p : f)
            sum += p;
        energy.push_back(sum);
    }
    const double loud = *std::max_element(energy.begin(), energy.end()) / 1000;  // 30 dB under
    std::vector<double> changes;
    for (std::size_t n = 0; n + 1 < frames.size(); ++n) {
        if (energy[n] < loud) continue;
        std::vector<std::size_t> bins(frames[n].size());
        for (std::size_t i = 0; i < bins.size(); ++i)
            bins[i] = i;
        std::partial_sort(
            bins.begin(), bins.begin() + 8, bins.end(),
            [&](std::size_t a, std::size_t b) { return frames[n][a] > frames[n][b]; });
        const double whole = 10 * std::log10((energy[n + 1] + 1e-20) / energy[n]);
        for (std::size_t k = 0; k < 8; ++k) {
            const double now = frames[n][bins[k]], next = frames[n + 1][bins[k]];
            changes.push_back(std::fabs(10 * std::log10((next + 1e-20) / now) - whole));
        }
    }
    if (changes.empty()) return 0;
    std::nth_element(changes.begin(), changes.begin() + changes.size() / 2, changes.end());
    return changes[changes.size() / 2];
}

// A picture of the clip small enough to compare: its level in 16 bands from 100 Hz to 7 kHz
// over eight stretches of its length, in dB under its loudest cell, 40 dB deep.
std::vector<double> Print(const ClipProbe& clip) {
    const auto frames = Frames(clip);
    constexpr int kBands = 16, kSlices = 8;
    std::vector<double> print(kBands * kSlices, 0.0);
    for (std::size_t n = 0; n < frames.size(); ++n) {
        const auto slice = static_cast<int>(n * kSlices / frames.size());
        for (std::size_t i = 1; i < frames[n].size(); ++i) {
            const double hz = static_cast<double>(i) * clip.rate / 2048;
            if (hz < 100 || hz >= 7000) continue;
            const auto band = static_cast<int>(kBands * std::log(hz / 100) / std::log(70.0));
            print[slice * kBands + band] += frames[n][i];
        }
    }
    const double top = std::max(*std::max_element(print.begin(), print.end()), 1e-20);
    for (double& cell : print)
        cell = std::max(-40.0, 10 * std::log10(cell / top + 1e-20));
    return print;
}

TEST_F(SoundBoardClipsA, EveryButtonIsMadeExactlyOnceByARecipeOrANoteList) {
    const auto& recipes = Assetc::Recipes::All();
    for (const std::string& name : Build().Names()) {
        SCOPED_TRACE(name);
        const auto made = std::count_if(recipes.begin(), recipes.end(),
                                        [&](const Assetc::Recipe& r) { return r.name == name; });
        const bool listed = std::filesystem::exists(ContentAudio() / (name + ".notes"));
        EXPECT_EQ(made + (listed ? 1 : 0), 1);
    }
}

// Short, mono, at the common loudness, soft at both ends and with nothing shrill in it.
TEST_F(SoundBoardClipsA, EveryClipIsAShortSoftMonoOneShotAtTheCommonLevel) {
    for (const std::string& name : Build().Names()) {
        SCOPED_TRACE(name);
        ASSERT_NE(Clip(name), nullptr);
        const ClipProbe& clip = *Clip(name);
        ASSERT_GT(clip.Frames(), 0u);
        EXPECT_EQ(clip.rate, 48000);
        EXPECT_EQ(clip.channels, 1);
        EXPECT_GE(clip.Seconds(), 0.4);
        EXPECT_LE(clip.Seconds(), 2.5);
        const double peak = Peak(clip);
        // No click as it starts: the first millisecond still far under the clip's peak.
        const double start = Rms(Stretch(clip, 0, 0.001)) / peak;
        const double end = Rms(Stretch(clip, clip.Seconds() - 0.01, clip.Seconds())) / peak;
        EXPECT_LT(start, 0.1);
        EXPECT_LT(end, 0.01);
        const double highs = clip.EnergyAbove(7000);
        EXPECT_LT(highs, 0.005);
        const ClipProbe::Levels levels = clip.MeasureLevels();
        EXPECT_NEAR(levels.lufs, -16.0, 1.0);
        EXPECT_LE(levels.truePeak, -1.0);
        std::printf("    %-11s %4.2f s %6.1f LUFS %5.1f dBTP start %.3f end %.4f >7k %.3f%%\n",
                    name.c_str(), clip.Seconds(), levels.lufs, levels.truePeak, start, end,
                    100 * highs);
    }
}

// Where a sound's pitch sits: the things a child knows it by.
TEST_F(SoundBoardClipsA, EachPitchSitsWhereItsSoundLives) {
    struct Case {
        const char* name;
        const char* what;
        double from, to;     // seconds
        double lo, hi;       // Hz the pitch must lie in
        bool voiced = true;  // a buzzy voice: its fundamental; otherwise the strongest line
    };
    const Case cases[] = {
        {"sound_1_1", "the moo is low", 0.4, 0.7, 70, 200},
        {"sound_1_3", "the baa is a middling bleat", 0.3, 0.6, 250, 420},
        {"sound_1_10", "the chicks cheep high", 0.0, 0.11, 2500, 4500, false},
        {"sound_2_1", "the ding is an E", 0.05, 0.45, 640, 680, false},
        {"sound_2_1", "the dong is a C", 0.6, 1.2, 510, 535, false},
        {"sound_2_6", "the kettle whistles", 1.0, 1.3, 1500, 3500, false},
        {"sound_3_2", "the whale sings low", 0.6, 0.9, 120, 300},
        {"sound_3_3", "the dolphin whistles high", 0.55, 1.1, 2500, 6000, false},
        {"sound_3_7", "the ship's horn is deep", 0.5, 0.9, 60, 150},
        {"sound_3_8", "the sonar pings one clear note", 0.02, 0.3, 1300, 1340, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.what);
        ASSERT_NE(Clip(c.name), nullptr);
        const ClipProbe& clip = *Clip(c.name);
        const double hz = c.voiced ? clip.FundamentalHz(c.from)
                                   : PeakHz(clip, c.from, c.to, 0.5 * c.lo, 1.5 * c.hi);
        EXPECT_GE(hz, c.lo);
        EXPECT_LE(hz, c.hi);
        std::printf("    %-11s %-32s %7.1f Hz\n", c.name, c.what, hz);
    }
}

// Which way a sound's pitch moves: the doorbell's ding above its dong, the cuckoo falling.
TEST_F(SoundBoardClipsA, EachPitchMovesTheWayItsSoundDoes) {
    struct Case {
        const char* name;
        const char* what;
        double firstFrom, firstTo, thenFrom, thenTo;  // two stretches, seconds
        double lo, hi;                                // where to look, Hz
        double minRatio, maxRatio;                    // first pitch over the later one
        bool voiced = false;  // a buzzy voice: its fundamental at each stretch's start
    };
    const Case cases[] = {
        {"sound_2_1", "ding above dong, a third", 0.05, 0.45, 0.6, 1.2, 400, 900, 1.2, 1.32},
        {"sound_2_4", "cuck above oo, a third", 0.02, 0.2, 0.35, 0.7, 300, 900, 1.12, 1.3},
        {"sound_2_6", "the kettle's whistle rises", 0.3, 0.5, 1.0, 1.3, 1500, 3500, 0.6, 0.9},
        {"sound_1_4", "the whinny falls away", 0.2, 0.4, 1.05, 1.3, 250, 1000, 1.5, 3.0, true},
        {"sound_1_8", "the meow climbs", 0.0, 0.12, 0.25, 0.4, 300, 900, 0.5, 0.85},
        {"sound_1_8", "the meow falls away", 0.25, 0.4, 0.75, 0.9, 300, 900, 1.25, 2.0},
        {"sound_3_6", "the gull's cry falls", 0.08, 0.16, 0.25, 0.34, 600, 1500, 1.2, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.what);
        ASSERT_NE(Clip(c.name), nullptr);
        const ClipProbe& clip = *Clip(c.name);
        const double first = c.voiced ? clip.FundamentalHz(c.firstFrom)
                                      : PeakHz(clip, c.firstFrom, c.firstTo, c.lo, c.hi);
        const double then = c.voiced ? clip.FundamentalHz(c.thenFrom)
                                     : PeakHz(clip, c.thenFrom, c.thenTo, c.lo, c.hi);
        ASSERT_GT(then, 0);
        EXPECT_GE(first / then, c.minRatio);
        EXPECT_LE(first / then, c.maxRatio);
        std::printf("    %-11s %-30s %6.0f -> %6.0f Hz\n", c.name, c.what, first, then);
    }
}

// How many times a sound goes: knock-knock is two knocks, tick-tock-tick-tock four.
TEST_F(SoundBoardClipsA, EachSoundGoesAsManyTimesAsItsName) {
    struct Case {
        const char* name;
        const char* what;
        int bursts;
    };
    const Case cases[] = {
        {"sound_1_2", "oink-oink", 2},        {"sound_1_5", "quack-quack", 2},
        {"sound_1_7", "woof-woof", 2},        {"sound_1_10", "cheep-cheep, twice", 4},
        {"sound_2_2", "ring-ring", 2},        {"sound_2_3", "tick-tock-tick-tock", 4},
        {"sound_2_4", "cuck-oo, cuck-oo", 2}, {"sound_2_5", "knock-knock", 2},
        {"sound_2_7", "squeak-squeak", 2},    {"sound_3_9", "four click-clacks", 8},
        {"sound_3_10", "ar-ar-ar", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.what);
        ASSERT_NE(Clip(c.name), nullptr);
        const int bursts = Bursts(*Clip(c.name), kApart);
        EXPECT_EQ(bursts, c.bursts);
        std::printf("    %-11s %-22s %d\n", c.name, c.what, bursts);
    }
}

// Water and air are noise, bells and whistles are lines.
TEST_F(SoundBoardClipsA, WaterIsNoiseAndBellsAreTones) {
    struct Case {
        const char* name;
        const char* what;
        bool tone;
    };
    const Case cases[] = {
        {"sound_2_8", "the flush", false},         {"sound_3_4", "the splash", false},
        {"sound_3_5", "the waves", false},         {"sound_2_1", "the doorbell", true},
        {"sound_2_9", "the toaster's ding", true}, {"sound_3_8", "the sonar", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.what);
        ASSERT_NE(Clip(c.name), nullptr);
        const double flicker = Flicker(*Clip(c.name));
        if (c.tone) {
            EXPECT_LT(flicker, 1.5);
        } else {
            EXPECT_GT(flicker, 3.0);
        }
        std::printf("    %-11s %-20s flickers %.1f dB\n", c.name, c.what, flicker);
    }
}

// No two buttons look alike: over their length, each clip's spread of energy across the bands
// differs from every other's.
TEST_F(SoundBoardClipsA, NoTwoClipsLookAlike) {
    std::vector<NamedPrint> prints;
    for (const std::string& name : Build().Names()) {
        ASSERT_NE(Clip(name), nullptr) << name;
        prints.emplace_back(name, Print(*Clip(name)));
    }
    const auto meanDifference = [](const std::vector<double>& a, const std::vector<double>& b) {
        double sum = 0;
        for (std::size_t k = 0; k < a.size(); ++k)
            sum += std::fabs(a[k] - b[k]);
        return sum / static_cast<double>(a.size());  // dB per cell
    };
    const auto [pair, closest] = ExpectAllApart(prints, meanDifference, 3.0);
    std::printf("    closest pair: %s, %.1f dB apart on average\n", pair.c_str(), closest);
}

}  // namespace
