#include "platform/audio/MixerVoice.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"

namespace Engine {

void MixerVoice::Start(const AudioClip* clip, std::uint64_t frame, bool loop, float volume) {
    CaptureTail();  // a steal: the old sound fades out under the new one
    samples_ = clip->samples().data();
    frames_ = clip->frames();
    channels_ = clip->channels();
    position_ = frame;
    loop_ = loop;
    playing_ = frames_ > 0;
    FadeIn(volume);
}

void MixerVoice::SetPosition(std::uint64_t frame) {
    if (!playing_ || unheard_) {
        position_ = frame;
        return;
    }
    const bool wraps = loop_ && frames_ > 0;
    if ((wraps ? frame % frames_ : frame) == (wraps ? position_ % frames_ : position_)) return;
    CaptureTail();
    position_ = frame;
    FadeIn(target_);
}

void MixerVoice::FadeIn(float volume) {
    gain_ = 0.0f;
    target_ = volume;
    step_ = volume / kFadeFrames;
    rampLeft_ = kFadeFrames;
    unheard_ = true;
}

void MixerVoice::Stop() {
    CaptureTail();
    Clear();
}

void MixerVoice::Clear() {
    playing_ = false;
    position_ = 0;
    samples_ = nullptr;
    frames_ = 0;
}

void MixerVoice::SetVolume(float volume) {
    if (volume == target_) return;
    target_ = volume;
    step_ = (target_ - gain_) / kRampFrames;
    rampLeft_ = kRampFrames;
}

void MixerVoice::MixInto(float* stereoOut, int frames) {
    unheard_ = false;
    AddTail(stereoOut, frames);
    int done = 0;
    while (done < frames && WrapOrEnd()) {
        auto left = static_cast<std::uint64_t>(frames - done);
        int n = static_cast<int>(std::min(left, frames_ - position_));
        AddSpan(stereoOut + 2 * done, n);
        position_ += static_cast<std::uint64_t>(n);
        done += n;
    }
    // Ending inside this block is reported with this block, not the next one.
    WrapOrEnd();
}

// At or past the end: the sample after the last is the first again, or the voice is done. Neither
// fades: a clip ends on its own release, and loops are cut to join without a step.
bool MixerVoice::WrapOrEnd() {
    if (!playing_) return false;
    if (position_ < frames_) return true;
    if (loop_) {
        position_ %= frames_;
        return true;
    }
    Clear();
    return false;
}

// Renders the next kFadeFrames of the playing sound, at its gain and fading to silence, on top of
// whatever earlier fade is still left.
void MixerVoice::CaptureTail() {
    if (!playing_) return;
    const auto begin = tail_.begin() + 2 * tailStart_;
    std::copy(begin, begin + 2 * tailLeft_, tail_.begin());
    std::fill(tail_.begin() + 2 * tailLeft_, tail_.end(), 0.0f);
    tailStart_ = 0;
    std::uint64_t position = position_;
    float gain = gain_;
    int rampLeft = rampLeft_;
    int i = 0;
    for (; i < kFadeFrames; ++i) {
        if (position >= frames_) {
            if (!loop_) break;
            position %= frames_;
        }
        if (rampLeft > 0) gain = --rampLeft == 0 ? target_ : gain + step_;
        const float g = gain * static_cast<float>(kFadeFrames - 1 - i) / kFadeFrames;
        const std::int16_t* in = samples_ + position * static_cast<std::uint64_t>(channels_);
        const float scaled = g * AudioClip::kSampleScale;
        tail_[2 * i] += static_cast<float>(in[0]) * scaled;
        tail_[2 * i + 1] += static_cast<float>(in[channels_ - 1]) * scaled;
        ++position;
    }
    tailLeft_ = std::max(tailLeft_, i);
}

void MixerVoice::AddTail(float* stereoOut, int frames) {
    int n = std::min(frames, tailLeft_);
    const float* tail = tail_.data() + 2 * tailStart_;
    for (int i = 0; i < 2 * n; ++i)
        stereoOut[i] += tail[i];
    tailStart_ += n;
    tailLeft_ -= n;
    if (tailLeft_ == 0) tailStart_ = 0;
}

void MixerVoice::AddSpan(float* stereoOut, int frames) {
    const std::int16_t* in = samples_ + position_ * static_cast<std::uint64_t>(channels_);
    int ramped = std::min(frames, rampLeft_);
    AddRamped(stereoOut, in, ramped);
    AddConstant(stereoOut + 2 * ramped, in + ramped * channels_, frames - ramped);
}

// Here and below the gain is folded into the 16-bit scale, one multiply per sample; the scale is
// a power of two, so the result is what scaling first and then applying the gain would give.
void MixerVoice::AddRamped(float* stereoOut, const std::int16_t* in, int frames) {
    for (int i = 0; i < frames; ++i) {
        gain_ += step_;
        const float g = gain_ * AudioClip::kSampleScale;
        float l = static_cast<float>(in[i * channels_]) * g;
        float r = channels_ == 2 ? static_cast<float>(in[i * 2 + 1]) * g : l;
        stereoOut[2 * i] += l;
        stereoOut[2 * i + 1] += r;
    }
    rampLeft_ -= frames;
    if (frames > 0 && rampLeft_ == 0) gain_ = target_;  // no drift from summed steps
}

// The common case, kept branch-free inside the loops so they vectorise. They go a fixed kLanes
// samples at a time, since at -O2 the compiler vectorises a loop only when its count is known to
// fill whole vectors; the few samples left over take a plain loop.
void MixerVoice::AddConstant(float* stereoOut, const std::int16_t* in, int frames) const {
    constexpr int kLanes = 8;
    const float g = gain_ * AudioClip::kSampleScale;
    if (channels_ == 2) {
        const int n = 2 * frames;
        int i = 0;
        for (; i + kLanes <= n; i += kLanes)
            for (int k = 0; k < kLanes; ++k)
                stereoOut[i + k] += static_cast<float>(in[i + k]) * g;
        for (; i < n; ++i)
            stereoOut[i] += static_cast<float>(in[i]) * g;
        return;
    }
    // Mono sits in the centre, at full level on both sides.
    int i = 0;
    for (; i + kLanes <= frames; i += kLanes)
        for (int k = 0; k < kLanes; ++k) {
            const float s = static_cast<float>(in[i + k]) * g;
            stereoOut[2 * (i + k)] += s;
            stereoOut[2 * (i + k) + 1] += s;
        }
    for (; i < frames; ++i) {
        const float s = static_cast<float>(in[i]) * g;
        stereoOut[2 * i] += s;
        stereoOut[2 * i + 1] += s;
    }
}

}  // namespace Engine
