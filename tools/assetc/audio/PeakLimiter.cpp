#include "assetc/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace Assetc {

void PeakLimiter::Limit(Pcm& pcm, float ceiling, double lookaheadSeconds, double releaseSeconds) {
    const std::size_t frames = pcm.Frames();
    const auto channels = static_cast<std::size_t>(pcm.channels);
    if (frames == 0 || !(ceiling > 0)) return;
    // The gain each frame may have at most.
    std::vector<float> allowed(frames, 1.0f);
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::size_t c = 0; c < channels; ++c) {
            const float level = std::fabs(pcm.samples[f * channels + c]);
            if (level > ceiling) allowed[f] = std::min(allowed[f], ceiling / level);
        }
    }
    const auto ahead = static_cast<std::size_t>(lookaheadSeconds * Pcm::kSampleRate);
    const double release = 1.0 - std::exp(-1.0 / (releaseSeconds * Pcm::kSampleRate));
    // held[f] = the lowest allowed gain from f to f + ahead (a sliding minimum), then released
    // slowly. A mean of the last ahead + 1 held values is never above the allowed gain of the
    // current frame, since each of them already looked ahead to it.
    std::vector<double> held(frames);
    std::deque<std::size_t> window;  // frames whose allowed gain rises from front to back
    double gain = 1.0;
    for (std::size_t f = 0, next = 0; f < frames; ++f) {
        for (; next < frames && next <= f + ahead; ++next) {
            while (!window.empty() && allowed[window.back()] >= allowed[next])
                window.pop_back();
            window.push_back(next);
        }
        while (window.front() < f)
            window.pop_front();
        gain = std::min<double>(allowed[window.front()], gain + (1.0 - gain) * release);
        held[f] = gain;
    }
    // Before the start the gain is taken as already down: a note begins at its loudest.
    double sum = static_cast<double>(ahead + 1) * held[0];
    for (std::size_t f = 0; f < frames; ++f) {
        sum += held[f] - (f > ahead ? held[f - ahead - 1] : held[0]);
        // Rounding in the running sum must not lift a frame over its allowed gain.
        const float smooth =
            std::min(static_cast<float>(sum / static_cast<double>(ahead + 1)), allowed[f]);
        for (std::size_t c = 0; c < channels; ++c)
            pcm.samples[f * channels + c] *= smooth;
    }
}

}  // namespace Assetc
