#pragma once

#include <cstddef>
#include <vector>

namespace Assetc {

// Interleaved float samples at the app's mixing rate; every clip passes through this form.
struct Pcm {
    static constexpr int kSampleRate = 48000;

    int channels = 1;
    std::vector<float> samples;

    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    double Seconds() const { return static_cast<double>(Frames()) / kSampleRate; }
};

}  // namespace Assetc
