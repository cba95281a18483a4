#pragma once

#include <array>
#include <cstdint>

namespace Engine {

class AudioClip;

// One voice as the audio thread sees it: which clip, where in it, and at what gain. Lives only
// on the audio thread; the mixer feeds it commands and publishes its state.
class MixerVoice {
  public:
    // Volume changes glide over this many frames, one backend block, so they never click.
    static constexpr int kRampFrames = 256;
    // Starts, stops and steals fade over this many frames (4 ms at 48 kHz, under one 256-frame
    // block). A wave begun or cut mid-swing is a step the ear hears as a click; a fade this short
    // removes it and still sounds instant. A new sound still begins with the block it is applied
    // in, rising while the old one falls.
    static constexpr int kFadeFrames = 192;

    // Fades in from silence. A voice that was sounding fades its old sound out meanwhile.
    void Start(const AudioClip* clip, std::uint64_t frame, bool loop, float volume);
    // Rewinds the voice and lets go of the clip at once; what it was playing fades out.
    void Stop();
    void SetLoop(bool loop) { loop_ = loop; }
    void SetVolume(float volume);
    // Takes effect at the next block; past the end it wraps (looping) or ends the voice. A voice
    // that is sounding fades from the old place to the new one as a steal does, at the same
    // volume and looping as before; the place it is already at changes nothing.
    void SetPosition(std::uint64_t frame);

    // Adds frames of stereo output to out. A voice that reaches the end without looping stops.
    void MixInto(float* stereoOut, int frames);

    bool playing() const { return playing_; }
    // Playing, or still fading out what it stopped.
    bool audible() const { return playing_ || tailLeft_ > 0; }
    std::uint64_t position() const { return position_; }

  private:
    bool WrapOrEnd();
    void CaptureTail();
    void AddTail(float* stereoOut, int frames);
    void AddSpan(float* stereoOut, int frames);
    void AddRamped(float* stereoOut, const std::int16_t* in, int frames);
    void AddConstant(float* stereoOut, const std::int16_t* in, int frames) const;
    void FadeIn(float volume);
    void Clear();

    const std::int16_t* samples_ = nullptr;
    std::uint64_t frames_ = 0;
    std::uint64_t position_ = 0;
    int channels_ = 1;
    bool playing_ = false;
    bool loop_ = false;
    float gain_ = 1.0f;
    float target_ = 1.0f;
    float step_ = 0.0f;
    int rampLeft_ = 0;
    // Started or moved since the last block, so nothing of where it is now has been heard yet: a
    // second move before the next block (a start then a seek, or many seeks in a row) only moves
    // it, instead of piling fade-outs of sound nobody heard on top of each other.
    bool unheard_ = false;
    // Audio thread only, like the rest of the voice. The fade-out of what was stopped or stolen,
    // rendered when it was (stereo, gain and fade applied), so the clip is never read after the
    // command that let go of it.
    std::array<float, 2 * kFadeFrames> tail_{};
    int tailStart_ = 0;
    int tailLeft_ = 0;
};

}  // namespace Engine
