/*
 * Measures a clip's loudness and true peak with libebur128 and works out the gain that brings it
 * to a target. GainDb only calculates; Apply changes the samples. Short clips are levelled mainly
 * by peak, longer ones by loudness with the peak as a limit.
 */
#include "assetc/audio/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Assetc {
namespace {

struct StateDeleter {
    // The library takes the address of the pointer in order to clear it; here that is the local
    // copy.
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};

double ToDb(double linear) {
    return linear > 0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

}  // namespace

Pcm Loudness::PadToBlock(const Pcm& pcm) {
    Pcm padded = pcm;
    const auto block = static_cast<std::size_t>(kShortSeconds * Pcm::kSampleRate);
    // Adds silence at the end only; a clip of a block or more keeps its length.
    padded.samples.resize(std::max(padded.samples.size(), block * pcm.channels), 0.0f);
    return padded;
}

Loudness::Level Loudness::Measure(const Pcm& pcm) {
    const auto channels = static_cast<unsigned>(pcm.channels);
    std::unique_ptr<ebur128_state, StateDeleter> state(
        ebur128_init(channels, Pcm::kSampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    // Counts a mono clip as playing from both speakers, so its loudness compares with that of
    // stereo clips.
    if (channels == 1) ebur128_set_channel(state.get(), 0, EBUR128_DUAL_MONO);
    ebur128_add_frames_float(state.get(), pcm.samples.data(), pcm.Frames());
    Level level;
    double loudness = 0;
    level.loudness = ebur128_loudness_global(state.get(), &loudness) == EBUR128_SUCCESS
                         ? loudness
                         : -std::numeric_limits<double>::infinity();
    double peak = 0;
    for (unsigned c = 0; c < channels; ++c) {
        double channelPeak = 0;
        ebur128_true_peak(state.get(), c, &channelPeak);
        peak = std::max(peak, channelPeak);
    }
    level.truePeak = ToDb(peak);
    return level;
}

double Loudness::Target(ClipKind kind) {
    return kind == ClipKind::Song || kind == ClipKind::Loop ? kSongTarget : kEffectTarget;
}

double Loudness::GainDb(const Pcm& pcm, double targetLufs) {
    const Level level = Measure(pcm);
    if (!std::isfinite(level.truePeak)) return 0;  // silence stays silence
    const double ceiling = kCeiling - kHeadroom;
    if (IsShort(pcm) || !std::isfinite(level.loudness)) {
        // By peak, but never louder than the target over one block: a pure high cheep at the
        // peak target would be far louder than everything else.
        const double block = Measure(PadToBlock(pcm)).loudness;
        const double byPeak = kShortPeak - level.truePeak;
        return std::isfinite(block) ? std::min(byPeak, targetLufs - block) : byPeak;
    }
    // The smaller gain wins. At loudness -30, target -20, peak -5 and ceiling -2, the target asks
    // for 10 dB but the peak allows 3.
    return std::min(targetLufs - level.loudness, ceiling - level.truePeak);
}

void Loudness::Apply(Pcm& pcm, double gainDb) {
    // Decibels to an amplitude factor: -20 dB gives 0.1.
    const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
    for (float& s : pcm.samples)
        s *= gain;
}

}  // namespace Assetc
