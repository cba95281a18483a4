/*
 * Builds clips from 16-bit or float samples; float input is quantised first and then takes the
 * 16-bit path, so both share one constructor call.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace Engine {

std::shared_ptr<const AudioClip> AudioClip::FromPcm16(std::string name, int channels,
                                                      std::vector<std::int16_t> samples) {
    // The channel test comes first so the modulo never divides by zero; no samples at all pass and
    // give a clip of zero frames.
    if (channels < 1 || channels > 2 || samples.size() % static_cast<std::size_t>(channels) != 0)
        return nullptr;
    // std::make_shared could not reach the private constructor.
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), channels, std::move(samples)));
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int channels,
                                                        std::span<const float> samples) {
    if (channels < 1 || channels > 2 || samples.size() % static_cast<std::size_t>(channels) != 0)
        return nullptr;
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), Quantise);
    return FromPcm16(std::move(name), channels, std::move(pcm));
}

std::int16_t AudioClip::Quantise(float sample) {
    const float v = sample * 32768.0f;
    // Written so NaN fails both tests and lands on zero.
    if (v >= 32767.0f) return 32767;
    // 0.5 gives 16384, while -1.0 is exactly -32768 and falls through to the last line.
    if (v > -32768.0f) return static_cast<std::int16_t>(std::nearbyint(v));
    return v < 0.0f ? std::int16_t{-32768} : std::int16_t{0};
}

}  // namespace Engine
