#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/MixerCommand.h"
#include "platform/audio/MixerVoice.h"
#include "platform/audio/SpscRing.h"

namespace Engine {

// Sums every playing voice into 48 kHz stereo float through a soft limiter.
//
// Two threads meet here. The main thread owns voices and clips and sends each change as a
// command through a lock-free ring; the audio thread calls Mix, which applies the waiting
// commands and then renders. "The audio thread" is whichever pulls: the sound card's, the
// silent sink's in its stead (SilentSink) or the headless runner's loop. Only one of them may
// be inside Mix at a time, and each Mix must happen after the one before it (SilentSink hands
// over through an atomic flag). Something must pull for as long as the main thread sends: the
// ring holds kRingCapacity commands, the rest wait in a backlog that grows, and clips are freed
// only as their commands are applied. What the audio thread knows (positions,
// playing state, the last command applied) comes back through atomics, so neither side ever
// waits for the other. Clips are kept alive on the main thread until the audio thread has
// acknowledged the command that stopped using them, so no clip is ever freed inside Mix; the
// fade-out of a stopped or stolen voice is rendered when that command is applied, so it never
// reads the clip later.
class Mixer {
  public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;
    static constexpr int kMaxVoices = 256;
    static constexpr int kNoVoice = -1;

    Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The app's mixer, fed to the audio device. Never destroyed: the device may pull until exit.
    static Mixer& Shared();

    // --- Main thread ---------------------------------------------------------------------
    // A free voice, or kNoVoice when all are taken (logged the first time).
    int AcquireVoice();
    // Stops the voice and returns it to the pool.
    void ReleaseVoice(int voice);
    // Plays clip on the voice from frame, fading in over MixerVoice::kFadeFrames; a sound the
    // voice was making fades out under it. A null clip stops it.
    void Start(int voice, std::shared_ptr<const AudioClip> clip, std::uint64_t frame, bool loop,
               float volume);
    // Rewinds the voice and fades out what it was playing over MixerVoice::kFadeFrames; it
    // reports stopped at once. Its clip is let go once the audio thread has seen the stop.
    void Stop(int voice);
    void SetLoop(int voice, bool loop);
    // 0..1; the audio thread glides to it over one block.
    void SetVolume(int voice, float volume);
    // Jumps there at the next block; a sounding voice fades over from where it was, as a steal
    // does, so the jump never clicks.
    void SetPosition(int voice, std::uint64_t frame);

    // What the audio thread last published, or what was just asked for if it has not seen the
    // latest request yet.
    bool IsPlaying(int voice) const;
    std::uint64_t Position(int voice) const;

    // Sends commands that did not fit the ring and frees clips the audio thread is done with.
    // Every command calls it; the app may call it once per frame too.
    void CollectGarbage();
    int voicesInUse() const { return kMaxVoices - static_cast<int>(freeVoices_.size()); }

    // --- Audio thread (one puller at a time) ------------------------------------------------
    // Overwrites frames stereo frames (2 * frames floats). Never allocates, locks or waits.
    void Mix(float* stereoOut, int frames);

    // --- Any thread ----------------------------------------------------------------------
    double mixedSeconds() const;

  private:
    static constexpr std::size_t kRingCapacity = 1024;

    // The main thread's view of a voice.
    struct VoiceRecord {
        bool used = false;
        std::shared_ptr<const AudioClip> clip;
        std::uint64_t stateSeq = 0;  // last command that set playing or position
        bool playing = false;        // as that command left it
        std::uint64_t position = 0;
    };
    struct RetiredClip {
        std::shared_ptr<const AudioClip> clip;
        std::uint64_t seq;  // free once the audio thread has applied this command
    };

    bool Valid(int voice) const;
    std::uint64_t Send(MixerCommand command);
    void FlushBacklog();
    void Retire(VoiceRecord& record, std::uint64_t seq);
    void ExpectState(int voice, std::uint64_t seq, bool playing, std::uint64_t position);
    bool Acknowledged(std::uint64_t seq) const;

    void ApplyCommands();
    void Apply(const MixerCommand& command);
    void Publish(int voice);

    // Main thread only.
    std::array<VoiceRecord, kMaxVoices> records_;
    std::vector<int> freeVoices_;
    std::vector<RetiredClip> retired_;
    std::deque<MixerCommand> backlog_;  // waits here when the ring is full, in order
    std::uint64_t nextSeq_ = 1;
    bool warnedFull_ = false;

    // Audio thread only. kMaxVoices of them, made in the constructor and never resized (each
    // holds its fade-out buffer, too big to keep inline in a Mixer on the stack).
    std::vector<MixerVoice> voices_;

    // Shared.
    SpscRing<MixerCommand, kRingCapacity> commands_;
    std::array<std::atomic<std::uint64_t>, kMaxVoices> published_{};  // position << 1 | playing
    std::atomic<std::uint64_t> appliedSeq_{0};
    std::atomic<std::uint64_t> mixedFrames_{0};
};

}  // namespace Engine
