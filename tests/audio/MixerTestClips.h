#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

namespace MixerTest {

inline std::shared_ptr<const Engine::AudioClip> Sine(double hz, float ampLeft, float ampRight,
                                                     int channels, double seconds) {
    auto frames = static_cast<std::size_t>(seconds * Engine::AudioClip::kSampleRate);
    std::vector<float> s;
    for (std::size_t i = 0; i < frames; ++i) {
        double phase =
            2.0 * std::numbers::pi * hz * static_cast<double>(i) / Engine::AudioClip::kSampleRate;
        s.push_back(ampLeft * static_cast<float>(std::sin(phase)));
        if (channels == 2) s.push_back(ampRight * static_cast<float>(std::sin(phase)));
    }
    return Engine::AudioClip::FromSamples("sine", channels, std::move(s));
}

// Every sample different and well under the limiter's threshold, so a sample out of place or a
// repeated one shows. The right channel is the negated left, so a swap shows too.
inline std::shared_ptr<const Engine::AudioClip> Ramp(std::size_t frames, int channels,
                                                     float offset = 0.0f) {
    std::vector<float> s;
    for (std::size_t i = 0; i < frames; ++i) {
        float v = offset + 0.4f * static_cast<float>(i + 1) / static_cast<float>(frames);
        s.push_back(v);
        if (channels == 2) s.push_back(-v);
    }
    return Engine::AudioClip::FromSamples("ramp", channels, std::move(s));
}

inline std::shared_ptr<const Engine::AudioClip> Constant(std::size_t frames, float value) {
    return Engine::AudioClip::FromSamples("dc", 1, std::vector<float>(frames, value));
}

// The expected stereo sample of clip at frame, channel 0 or 1.
inline float ClipSample(const Engine::AudioClip& clip, std::size_t frame, int channel) {
    return clip.sample(frame * static_cast<std::size_t>(clip.channels()) +
                       (clip.channels() == 2 ? static_cast<std::size_t>(channel) : 0));
}

// Mixes frames stereo frames in calls of block frames each.
inline std::vector<float> MixFrames(Engine::Mixer& mixer, int frames, int block = 256) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    for (int done = 0; done < frames; done += block)
        mixer.Mix(out.data() + 2 * done, std::min(block, frames - done));
    return out;
}

inline double Rms(const std::vector<float>& stereo, int channel) {
    double sum = 0;
    std::size_t n = stereo.size() / 2;
    for (std::size_t i = 0; i < n; ++i)
        sum += static_cast<double>(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return std::sqrt(sum / static_cast<double>(n));
}

}  // namespace MixerTest
