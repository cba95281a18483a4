#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

// A decoded sound at the mixer's rate: interleaved float samples, one or two channels.
// Immutable once made, so the audio thread may read it while the main thread holds it too.
class AudioClip {
  public:
    static constexpr int kSampleRate = 48000;

    // Null for no channels other than 1 or 2, or samples that are not whole frames.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels,
                                                        std::vector<float> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    // Seconds.
    double length() const { return static_cast<double>(frames()) / kSampleRate; }
    const std::vector<float>& samples() const { return samples_; }

  private:
    AudioClip(std::string name, int channels, std::vector<float> samples)
        : name_(std::move(name)), channels_(channels), samples_(std::move(samples)) {}

    std::string name_;
    int channels_;
    std::vector<float> samples_;
};

}  // namespace Engine
