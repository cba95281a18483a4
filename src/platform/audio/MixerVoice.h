#pragma once

#include <cstdint>

namespace Engine {

class AudioClip;

// One voice as the audio thread sees it: which clip, where in it, and at what gain. Lives only
// on the audio thread; the mixer feeds it commands and publishes its state.
class MixerVoice {
  public:
    // Volume changes glide over this many frames, one backend block, so they never click.
    static constexpr int kRampFrames = 256;

    void Start(const AudioClip* clip, std::uint64_t frame, bool loop, float volume);
    // Silences the voice, rewinds it and lets go of the clip.
    void Stop();
    void SetLoop(bool loop) { loop_ = loop; }
    void SetVolume(float volume);
    // Takes effect at the next block; past the end it wraps (looping) or ends the voice.
    void SetPosition(std::uint64_t frame) { position_ = frame; }

    // Adds frames of stereo output to out. A voice that reaches the end without looping stops.
    void MixInto(float* stereoOut, int frames);

    bool playing() const { return playing_; }
    std::uint64_t position() const { return position_; }

  private:
    bool WrapOrEnd();
    void AddSpan(float* stereoOut, int frames);
    void AddRamped(float* stereoOut, const float* in, int frames);
    void AddConstant(float* stereoOut, const float* in, int frames) const;

    const float* samples_ = nullptr;
    std::uint64_t frames_ = 0;
    std::uint64_t position_ = 0;
    int channels_ = 1;
    bool playing_ = false;
    bool loop_ = false;
    float gain_ = 1.0f;
    float target_ = 1.0f;
    float step_ = 0.0f;
    int rampLeft_ = 0;
};

}  // namespace Engine
