/*
 * Shortens interleaved samples in place to the loop length, padding with silence if the render is
 * shorter.
 */
#include "assetc/audio/LoopCutter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Assetc {

void LoopCutter::Fold(Pcm& pcm, std::size_t loopFrames) {
    const auto ch = static_cast<std::size_t>(pcm.channels);
    const std::size_t loop = loopFrames * ch;
    pcm.samples.resize(std::max(pcm.samples.size(), loop), 0.0f);
    // The loop length is a whole number of frames, so the modulo keeps each sample on its own
    // channel.
    for (std::size_t i = loop; i < pcm.samples.size(); ++i)
        pcm.samples[i % loop] += pcm.samples[i];
    pcm.samples.resize(loop);
}

void LoopCutter::Crossfade(Pcm& pcm, std::size_t loopFrames, std::size_t fadeFrames) {
    const auto ch = static_cast<std::size_t>(pcm.channels);
    fadeFrames = std::min(fadeFrames, pcm.Frames() > loopFrames ? pcm.Frames() - loopFrames : 0);
    for (std::size_t f = 0; f < fadeFrames; ++f) {
        // Frame 0 is almost wholly the run-on, which follows naturally from the loop's last frame;
        // the squares of both gains sum to 1.
        const double angle = (static_cast<double>(f) + 0.5) / fadeFrames * std::numbers::pi / 2;
        const auto in = static_cast<float>(std::sin(angle));
        const auto out = static_cast<float>(std::cos(angle));
        for (std::size_t c = 0; c < ch; ++c) {
            float& start = pcm.samples[f * ch + c];
            start = start * in + pcm.samples[(loopFrames + f) * ch + c] * out;
        }
    }
    pcm.samples.resize(loopFrames * ch, 0.0f);
}

}  // namespace Assetc
