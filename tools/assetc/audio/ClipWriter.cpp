#include "assetc/audio/ClipWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "assetc/audio/Loudness.h"
#include "assetc/audio/OggEncoder.h"
#include "assetc/audio/PeakLimiter.h"
#include "assetc/audio/WavWriter.h"

namespace Assetc {
namespace {

constexpr int kEncodeTries = 4;
constexpr double kMaxLimitDb = 12;  // deeper than this, a note stays quieter rather than flat
constexpr double kLimitReleaseSeconds = 0.03;
constexpr double kLimitLookaheadSeconds = 0.0015;
constexpr int kLimitSearchSteps = 7;  // to a tenth of a dB
constexpr int kTargetSteps = 4;

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool AllFinite(const Pcm& pcm) {
    for (float s : pcm.samples) {
        if (!std::isfinite(s)) return false;
    }
    return true;
}

// The true peak a note may have before encoding, `marginDb` under the usual limit.
double NoteCeiling(double marginDb) {
    return Loudness::kCeiling - Loudness::kHeadroom - marginDb;
}

// Sets the gain that meets the note target, measuring again after each step: a fading note's
// loudness does not follow its gain exactly, as the meter's gate takes in more or less of its
// tail.
Loudness::Level ToTarget(Pcm& pcm) {
    Loudness::Level level = Loudness::Measure(pcm);
    for (int step = 0; step < kTargetSteps && std::isfinite(level.loudness); ++step) {
        const double gain = Loudness::Target(ClipKind::Note) - level.loudness;
        if (std::fabs(gain) < 0.01) break;
        Loudness::Apply(pcm, gain);
        level = Loudness::Measure(pcm);
    }
    return level;
}

float SamplePeak(const Pcm& pcm) {
    float peak = 0;
    for (float s : pcm.samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// How far over `ceiling` the note's true peak is once its onset is limited by `depthDb` and the
// note brought back to the target; the limited note is left in `out`.
double OverWhenLimited(const Pcm& note, double depthDb, double ceiling, Pcm& out) {
    out = note;
    PeakLimiter::Limit(out, SamplePeak(note) * static_cast<float>(std::pow(10.0, -depthDb / 20)),
                       kLimitLookaheadSeconds, kLimitReleaseSeconds);
    return ToTarget(out).truePeak - ceiling;
}

// A note's level. A sharp onset (a pluck, a drum hit) would hold a note below the common
// loudness at the peak ceiling, so its first milliseconds are turned down instead, by the least
// depth that lets it reach the target: the ten notes under a child's fingers sound equally loud.
void LevelNote(Pcm& pcm, double marginDb) {
    const double ceiling = NoteCeiling(marginDb);
    if (Loudness::IsShort(pcm)) {
        Loudness::Apply(pcm, std::min(Loudness::GainDb(pcm, ClipKind::Note),
                                      ceiling - Loudness::Measure(pcm).truePeak));
        return;
    }
    const Loudness::Level level = ToTarget(pcm);
    if (std::isfinite(level.truePeak) && level.truePeak > ceiling) {
        // Limiting also takes loudness away, and not in proportion, so the depth is searched.
        Pcm trial, best;
        double lo = 0, hi = kMaxLimitDb;
        OverWhenLimited(pcm, hi, ceiling, best);
        for (int step = 0; step < kLimitSearchSteps; ++step) {
            const double mid = 0.5 * (lo + hi);
            if (OverWhenLimited(pcm, mid, ceiling, trial) <= 0) {
                hi = mid;
                std::swap(best, trial);
            } else {
                lo = mid;
            }
        }
        pcm = std::move(best);
    }
    // A note that even the deepest limiting does not fit is turned down to its ceiling.
    Loudness::Apply(pcm, std::min(0.0, ceiling - Loudness::Measure(pcm).truePeak));
}

}  // namespace

bool ClipWriter::Write(const std::string& name, ClipKind kind, Pcm pcm, std::string& error,
                       std::optional<double> loudness) const {
    if (pcm.Frames() == 0 || !AllFinite(pcm) || !std::isfinite(Loudness::Measure(pcm).truePeak)) {
        error = "renders no usable sound";
        return false;
    }
    const bool note = kind == ClipKind::Note;
    const Pcm source = note ? pcm : Pcm{};
    if (note) {
        LevelNote(pcm, 0);
    } else {
        Loudness::Apply(pcm, Loudness::GainDb(pcm, loudness.value_or(Loudness::Target(kind))));
    }
    // Vorbis can overshoot a little between samples; the ceiling is checked on what decodes.
    for (int attempt = 0; attempt < kEncodeTries; ++attempt) {
        const auto ogg = OggEncoder::Encode(pcm, name);
        Pcm decoded;
        if (!OggEncoder::Decode(ogg, decoded)) {
            error = "the encoded clip does not decode";
            return false;
        }
        const double over = Loudness::Measure(decoded).truePeak - (Loudness::kCeiling - 0.05);
        if (over <= 0) {
            if (!WavWriter::Write(workDir_ / (name + ".wav"), pcm) ||
                !WriteBytes(outDir_ / (name + ".ogg"), ogg)) {
                error = (outDir_ / (name + ".ogg")).string() + ": cannot be written";
                return false;
            }
            return true;
        }
        if (note) {
            // Limit again from the render, so far under the ceiling that this overshoot fits:
            // turning the whole note down would leave it quieter than the others.
            const double allowed = Loudness::Measure(pcm).truePeak - (over + 0.1);
            pcm = source;
            LevelNote(pcm, NoteCeiling(0) - allowed);
        } else {
            Loudness::Apply(pcm, -(over + 0.1));
        }
    }
    error = "cannot be kept under the true-peak ceiling";
    return false;
}

}  // namespace Assetc
