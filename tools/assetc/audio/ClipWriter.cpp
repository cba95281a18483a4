/*
 * Takes a rendered clip to its two output files. The level is set once, then the clip is encoded,
 * decoded again and measured, with a small cut before the next try if the decoded peak is too
 * high. Nothing is written until a try passes, so the WAV holds the very samples that the accepted
 * OGG was made from.
 */
#include "assetc/audio/ClipWriter.h"

#include <cmath>
#include <fstream>

#include "assetc/audio/Loudness.h"
#include "assetc/audio/OggEncoder.h"
#include "assetc/audio/WavWriter.h"

namespace Assetc {
namespace {

constexpr int kEncodeTries = 4;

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

}  // namespace

bool ClipWriter::Write(const std::string& name, ClipKind kind, Pcm pcm, std::string& error) const {
    // Pure silence measures as a true peak of minus infinity, so the last test turns it away along
    // with empty and non-finite input.
    if (pcm.Frames() == 0 || !AllFinite(pcm) || !std::isfinite(Loudness::Measure(pcm).truePeak)) {
        error = "renders no usable sound";
        return false;
    }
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
        // The cut goes 0.1 dB past the excess: a decoded peak of -0.80 is 0.25 over the -1.05
        // limit, so the clip drops 0.35 dB.
        Loudness::Apply(pcm, -(over + 0.1));
    }
    error = "cannot be kept under the true-peak ceiling";
    return false;
}

}  // namespace Assetc
