/*
 * Builds a clip from whole frames only: five stereo samples give null, six give three frames.
 */
#include "platform/audio/AudioClip.h"

namespace Engine {

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int channels,
                                                        std::vector<float> samples) {
    // Channels are tested first, so the remainder never divides by zero.
    if (channels < 1 || channels > 2 || samples.size() % static_cast<std::size_t>(channels) != 0)
        return nullptr;
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), channels, std::move(samples)));
}

}  // namespace Engine
