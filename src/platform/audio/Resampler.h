#pragma once

#include <span>
#include <vector>

namespace Engine {

// Sample-rate conversion for clips at load time: a Kaiser-windowed sinc (80 dB stopband) whose
// cutoff sits just below the lower of the two Nyquist frequencies, so downsampling does not alias
// and upsampling leaves no images. Quality over speed: it runs once per clip, never per block.
class Resampler {
  public:
    // Interleaved frames at fromRate to interleaved frames at toRate; the output has
    // round(frames * toRate / fromRate) frames and stays time-aligned with the input (the
    // filter is symmetric). Equal rates give a copy. Empty for channels < 1, a rate <= 0 or
    // samples that are not whole frames.
    static std::vector<float> Resample(std::span<const float> interleaved, int channels,
                                       int fromRate, int toRate);
};

}  // namespace Engine
