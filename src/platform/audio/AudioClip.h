#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// A decoded sound at the mixer's rate: interleaved 16-bit samples, one or two channels. Sixteen
// bits are all the ear gets from our sources and half the memory of float, which counts when a
// screen keeps many long loops decoded at once. Immutable once made, so the audio thread may read
// it while the main thread holds it too.
class AudioClip {
  public:
    static constexpr int kSampleRate = 48000;
    // A stored sample times this is the float it stands for (full scale is -1 to just under +1).
    static constexpr float kSampleScale = 1.0f / 32768.0f;

    // Null for no channels other than 1 or 2, or samples that are not whole frames.
    static std::shared_ptr<const AudioClip> FromPcm16(std::string name, int channels,
                                                      std::vector<std::int16_t> samples);
    // The same from float samples, rounded to the nearest 16-bit step (clamped to full scale;
    // NaN becomes silence). For clips made in code and for decoders that give floats.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels,
                                                        std::span<const float> samples);
    static std::int16_t Quantise(float sample);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    // Seconds.
    double length() const { return static_cast<double>(frames()) / kSampleRate; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    // Interleaved sample i as the mixer plays it.
    float sample(std::size_t i) const { return static_cast<float>(samples_[i]) * kSampleScale; }
    // What the samples take in memory.
    std::size_t bytes() const { return samples_.size() * sizeof(std::int16_t); }

  private:
    AudioClip(std::string name, int channels, std::vector<std::int16_t> samples)
        : name_(std::move(name)), channels_(channels), samples_(std::move(samples)) {}

    std::string name_;
    int channels_;
    std::vector<std::int16_t> samples_;
};

}  // namespace Engine
