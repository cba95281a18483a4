#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/scene/Component.h"

namespace Engine {

// Plays a clip through a mixer voice. The voice is taken on first use and given back when the
// source is destroyed; disabling the source (or its object) stops it.
class AudioSource : public ComponentT<AudioSource> {
  public:
    AudioSource() = default;
    // A copy keeps the settings and clip, not the voice or what was playing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Another mixer than the shared one (tests); it must outlive the source.
    void SetMixer(Mixer* mixer);

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Rewinds to the start; a playing source goes on with the new clip, a null clip stops it.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    float volume() const { return volume_; }
    // Clamped to 0..1.
    void SetVolume(float volume);

    // From the start. Ignored (with a warning) while disabled or inactive.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip, sample accurate as of the last mixed block (or as just set).
    double time() const;
    // While playing, the jump happens at the next block. Clamped to the clip; wraps if looping.
    void SetTime(double seconds);
    // Seconds; 0 without a clip.
    double length() const { return clip_ ? clip_->length() : 0.0; }

  protected:
    void OnDisabled() override;
    void OnDestroy() override;

  private:
    Mixer& mixer() const { return mixer_ ? *mixer_ : Mixer::Shared(); }
    bool EnsureVoice();
    void ReleaseVoice();

    std::shared_ptr<const AudioClip> clip_;
    Mixer* mixer_ = nullptr;
    int voice_ = Mixer::kNoVoice;
    float volume_ = 1.0f;
    bool loop_ = false;
};

}  // namespace Engine
