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
constexpr int kLimitPasses = 4;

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

// A sharp onset (a pluck, a drum hit) would hold a note below the common loudness at the peak
// ceiling. Its first milliseconds are turned down instead, so the ten notes under a child's
// fingers sound equally loud. Each pass also takes a little loudness away, so it measures again.
void LimitOnset(Pcm& pcm) {
    double limited = 0;
    for (int pass = 0; pass < kLimitPasses; ++pass) {
        const Loudness::Level level = Loudness::Measure(pcm);
        if (!std::isfinite(level.loudness) || !std::isfinite(level.truePeak)) return;
        const double room = Loudness::kCeiling - Loudness::kHeadroom - level.truePeak;
        const double over = Loudness::Target(ClipKind::Note) - level.loudness - room;
        const double depth = std::min(over + 0.1, kMaxLimitDb - limited);
        if (over <= 0.05 || depth <= 0) return;
        float peak = 0;
        for (float s : pcm.samples)
            peak = std::max(peak, std::fabs(s));
        PeakLimiter::Limit(pcm, peak * static_cast<float>(std::pow(10.0, -depth / 20)));
        limited += depth;
    }
}

}  // namespace

bool ClipWriter::Write(const std::string& name, ClipKind kind, Pcm pcm, std::string& error) const {
    if (pcm.Frames() == 0 || !AllFinite(pcm) || !std::isfinite(Loudness::Measure(pcm).truePeak)) {
        error = "renders no usable sound";
        return false;
    }
    if (kind == ClipKind::Note && !Loudness::IsShort(pcm)) LimitOnset(pcm);
    Loudness::Apply(pcm, Loudness::GainDb(pcm, kind));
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
        Loudness::Apply(pcm, -(over + 0.1));
    }
    error = "cannot be kept under the true-peak ceiling";
    return false;
}

}  // namespace Assetc
