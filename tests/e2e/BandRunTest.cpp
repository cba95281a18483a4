#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/HeadlessFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/OggDecoder.h"
#include "support/Fft.h"

namespace {

constexpr double kRate = 48000;
// A millisecond of samples.
constexpr long kStep = 48;

// The band stage through the real executable and data: the four empty spots filled one after
// the other, then a minute of the five parts playing together.
class BandRun : public HeadlessRun {
  protected:
    struct Spot {
        double x, y;
    };
    static constexpr Spot kSpots[] = {
        {-5.16, -0.96}, {0, -0.96}, {5.2, -0.96}, {-2.54, -4.47}, {2.77, -4.47}};
    static constexpr double kFirstTap = 2.5, kTapGap = 0.7;
    static constexpr double kSeconds = 77;

    static std::string Script() {
        std::ostringstream s;
        double at = kFirstTap;
        for (int n : {1, 2, 3, 5}) {
            const Spot& p = kSpots[n - 1];
            s << "at " << at << " down " << n << " world " << p.x << " " << p.y << "\n"
              << "at " << at + 0.05 << " up " << n << " world " << p.x << " " << p.y << "\n";
            at += kTapGap;
        }
        return s.str();
    }

    // A shipped part decoded as the app decodes it: its left channel.
    std::vector<float> Part(int n) {
        fs::path file = fs::path(bin_).parent_path().parent_path() / "data/Resources/Audio" /
                        ("music_mg_" + std::to_string(n) + ".ogg");
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        std::string error;
        auto clip = Engine::OggDecoder::Decode(bytes, file.filename().string(), error);
        EXPECT_NE(clip, nullptr) << file << ": " << error;
        std::vector<float> left;
        if (!clip) return left;
        left.reserve(clip->frames());
        for (std::size_t f = 0; f < clip->frames(); ++f)
            left.push_back(clip->sample(f * static_cast<std::size_t>(clip->channels())));
        return left;
    }

    // How sharply the sound rises in each millisecond from sample `from` (wrapping at the end):
    // where notes and hits begin.
    static std::vector<double> Onsets(const std::vector<float>& s, long from, std::size_t count) {
        const auto size = static_cast<long>(s.size());
        auto level = [&](std::size_t k) {
            double sum = 0;
            for (long i = 0; i < kStep; ++i) {
                long at = (from + static_cast<long>(k) * kStep + i) % size;
                sum += std::fabs(s[static_cast<std::size_t>(at < 0 ? at + size : at)]);
            }
            return sum;
        };
        std::vector<double> out(count);
        double before = level(0);
        for (std::size_t k = 0; k < count; ++k) {
            const double now = level(k + 1);
            out[k] = std::max(0.0, now - before);
            before = now;
        }
        return out;
    }

    // Where in its loop the part is at mix time `at`, in seconds, searched within 50 ms of where
    // it is expected: the shift, to the millisecond, that best lines up the onsets of a whole loop
    // of the part's own render with the mix's. (Further out, the beat's repeats would match too,
    // and a waveform's own cycles make its correlation too flat to tell a few milliseconds.)
    static double PhaseAt(const std::vector<float>& mix, const std::vector<float>& part, double at,
                          double expected) {
        constexpr std::size_t kSteps = 9600;
        const std::vector<double> heard = Onsets(mix, static_cast<long>(at * kRate), kSteps);
        const auto centre = static_cast<long>(expected * kRate);
        long found = centre;
        double score = -1;
        for (long phase = centre - 50 * kStep; phase <= centre + 50 * kStep; phase += kStep) {
            const std::vector<double> own = Onsets(part, phase, kSteps);
            double sum = 0;
            for (std::size_t k = 0; k < kSteps; ++k)
                sum += heard[k] * own[k];
            if (sum > score) {
                score = sum;
                found = phase;
            }
        }
        return static_cast<double>(found) / kRate;
    }

    // The share of the melody's energy that lies where, in time and pitch, it is louder than the
    // other parts together: what of the tune can be heard through the band.
    static double ClearShare(const std::vector<std::vector<float>>& parts, std::size_t melody) {
        constexpr std::size_t kWindow = 4096;
        double all = 0, clear = 0;
        for (std::size_t at = 0; at + kWindow <= parts[melody].size(); at += kWindow / 2) {
            std::vector<std::vector<double>> power;
            for (const auto& p : parts)
                power.push_back(TestSupport::HannPower(p, at, kWindow));
            for (std::size_t bin = 0; bin < kWindow / 2; ++bin) {
                double others = 0;
                for (std::size_t k = 0; k < parts.size(); ++k)
                    if (k != melody) others += power[k][bin];
                all += power[melody][bin];
                if (power[melody][bin] > others) clear += power[melody][bin];
            }
        }
        return all > 0 ? clear / all : 0;
    }
};

TEST_F(BandRun, FivePartsStayInStepForAMinuteAndTheMelodyStaysClear) {
    fs::path script = dir_ / "band.script", trace = dir_ / "t.jsonl", wav = dir_ / "run.wav";
    std::ofstream(script) << Script();
    ProcessResult r = Plinky("--headless --view band --seconds " + std::to_string(kSeconds) +
                             " --script '" + script.string() + "' --events '" + trace.string() +
                             "' --record-audio '" + wav.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;

    bool loaded = false, opened = false;
    std::vector<std::string> parts;
    double lastJoin = 0, firstStart = 0;
    for (const auto& l : Trace(trace)) {
        std::string type = l["type"];
        if (type == "load" && l["path"] == "prefabs/ui/musicalgroupview") loaded = true;
        if (type == "view.open" && l["view"] == "MusicalGroupView") opened = true;
        if (type == "audio.play") {
            parts.push_back(l["clip"]);
            EXPECT_TRUE(l["loop"].get<bool>());
            lastJoin = l["t"];
            if (parts.size() == 1) firstStart = lastJoin;
        }
        if (type == "audio.stop") ADD_FAILURE() << "nothing stops: " << l.dump();
        // Every piece and every part is there.
        if (type == "log" && loaded) {
            EXPECT_EQ(l["level"].get<std::string>(), "info") << l.dump();
        }
    }
    ASSERT_TRUE(opened);
    ASSERT_EQ(parts, (std::vector<std::string>{"music_mg_1", "music_mg_2", "music_mg_3",
                                               "music_mg_4", "music_mg_5"}));
    ASSERT_GT(lastJoin, kFirstTap);

    std::size_t frames = 0;
    std::vector<float> mix = LeftChannel(wav, frames);
    ASSERT_GE(mix.size(), static_cast<std::size_t>((kSeconds - 1) * kRate));
    int clipped = 0;
    for (float s : mix)
        clipped += std::fabs(s) >= 0.999f;
    EXPECT_EQ(clipped, 0) << "five parts together stay under full scale";

    // Each part's place in its loop, a second after the last one joined and a minute later: all
    // five at one place, and still at one place (to the loop) a minute on. The last to join set
    // every part to where part 1 was, to the tenth of a second.
    const double early = lastJoin + 1.0, late = early + 60.0;
    ASSERT_LT(late + 10.0, kSeconds);
    std::vector<std::vector<float>> own;
    for (int n = 1; n <= 5; ++n)
        own.push_back(Part(n));
    const double loop = static_cast<double>(own[0].size()) / kRate;
    for (const auto& p : own)
        ASSERT_EQ(p.size(), own[0].size()) << "every part one length";
    auto wrap = [&](double d) { return d - loop * std::round(d / loop); };
    const double joinedAt = std::round((lastJoin - firstStart) * 10) / 10;
    double worstDrift = 0, worstSpread = 0, first = 0;
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("part " + std::to_string(n));
        const double expected = std::fmod(joinedAt + (early - lastJoin), loop);
        const double a = PhaseAt(mix, own[n - 1], early, expected);
        const double b = PhaseAt(mix, own[n - 1], late, std::fmod(a + 60.0, loop));
        const double drift = wrap(b - a - (late - early));
        std::printf("    part %d: expected %.4f early %.4f late %.4f\n", n, expected, a, b);
        worstDrift = std::max(worstDrift, std::fabs(drift));
        EXPECT_LT(std::fabs(drift), 0.010);
        if (n == 1) first = a;
        worstSpread = std::max(worstSpread, std::fabs(wrap(a - first)));
        EXPECT_LT(std::fabs(wrap(a - first)), 0.010) << "in step with part 1";
    }
    std::printf("    drift after 60 s: %.2f ms at most; parts apart: %.2f ms at most\n",
                worstDrift * 1000, worstSpread * 1000);

    // The melody (part 4) comes through the other four: most of its energy is where it is the
    // loudest part.
    const double share = ClearShare(own, 3);
    std::printf("    melody heard clear of the others: %.0f %% of its energy\n", share * 100);
    EXPECT_GT(share, 0.8);
}

}  // namespace
