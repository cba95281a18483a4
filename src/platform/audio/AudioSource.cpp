/*
 * Keeps clip, volume and loop setting on the component and passes them to a mixer voice. Play and
 * SetTime take the voice when first needed; the setters store their value in either case and reach
 * the mixer only when a voice is held. Disabling stops the voice but keeps it, while destruction
 * or a change of mixer gives it back.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/device/Log.h"

namespace Engine {

// voice_ is left at kNoVoice, so two sources never control or release the same voice.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentT<AudioSource>(other),
      clip_(other.clip_),
      mixer_(other.mixer_),
      volume_(other.volume_),
      loop_(other.loop_) {}

AudioSource::~AudioSource() {
    ReleaseVoice();
}

void AudioSource::SetMixer(Mixer* mixer) {
    if (mixer == mixer_) return;
    // Must come before the assignment: the voice number belongs to the old mixer.
    ReleaseVoice();
    mixer_ = mixer;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    bool wasPlaying = isPlaying();
    clip_ = std::move(clip);
    if (voice_ == Mixer::kNoVoice) return;
    if (clip_ && wasPlaying)
        mixer().Start(voice_, clip_, 0, loop_, volume_);
    else
        mixer().Stop(voice_);  // rewinds, and lets go of the old clip
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (voice_ != Mixer::kNoVoice) mixer().SetLoop(voice_, loop_);
}

void AudioSource::SetVolume(float volume) {
    // The comparison is false for NaN, so NaN becomes 0 like a negative volume; 1.5 becomes 1.
    volume_ = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    if (voice_ != Mixer::kNoVoice) mixer().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play a disabled source or one on an inactive object");
        return;
    }
    if (!clip_ || !EnsureVoice()) return;
    mixer().Start(voice_, clip_, 0, loop_, volume_);
}

void AudioSource::Stop() {
    if (voice_ != Mixer::kNoVoice) mixer().Stop(voice_);
}

bool AudioSource::isPlaying() const {
    return voice_ != Mixer::kNoVoice && mixer().IsPlaying(voice_);
}

double AudioSource::time() const {
    if (voice_ == Mixer::kNoVoice) return 0.0;
    return static_cast<double>(mixer().Position(voice_)) / Mixer::kSampleRate;
}

void AudioSource::SetTime(double seconds) {
    if (!clip_ || !EnsureVoice()) return;
    auto frames = static_cast<double>(clip_->frames());
    double frame = std::round(seconds * Mixer::kSampleRate);
    if (!(frame > 0.0)) frame = 0.0;  // NaN and negatives start at the beginning
    if (std::isinf(frame)) frame = frames;
    // With a clip of 96000 frames, a target of 120000 becomes 24000 when looping and 96000 when
    // not. The infinite case is replaced above because fmod would give NaN for it, as it would for
    // a clip of zero frames.
    frame = loop_ && frames > 0.0 ? std::fmod(frame, frames) : std::min(frame, frames);
    mixer().SetPosition(voice_, static_cast<std::uint64_t>(frame));
}

void AudioSource::OnDisabled() {
    Stop();
}

void AudioSource::OnDestroy() {
    ReleaseVoice();
}

bool AudioSource::EnsureVoice() {
    if (voice_ == Mixer::kNoVoice) voice_ = mixer().AcquireVoice();
    return voice_ != Mixer::kNoVoice;
}

// Clearing voice_ makes a second call harmless, which matters because both OnDestroy and the
// destructor call this.
void AudioSource::ReleaseVoice() {
    if (voice_ == Mixer::kNoVoice) return;
    mixer().ReleaseVoice(voice_);
    voice_ = Mixer::kNoVoice;
}

}  // namespace Engine
