/*
 * Turns calls on numbered voices into sequence-numbered commands for the audio thread and reads
 * back what that thread has done with them. A state change notes its expected result under its
 * command's number; Mix later applies the waiting commands in order, sums the voices, limits the
 * sum and publishes each voice's state. Queries answer from the expected result until appliedSeq_
 * reaches that number, and from the published word afterwards. The same number decides when a
 * replaced clip may be let go.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <string>

#include "platform/audio/SoftLimiter.h"
#include "platform/device/Log.h"

namespace Engine {
namespace {

float ClampVolume(float volume) {
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;  // NaN counts as silent
}

// Flag and position share one word, so a single atomic store updates both together: playing at
// frame 300 packs to 601, and 601 >> 1 gives 300 back.
std::uint64_t Pack(bool playing, std::uint64_t position) {
    return position << 1 | (playing ? 1u : 0u);
}

}  // namespace

Mixer::Mixer() : voices_(kMaxVoices) {
    freeVoices_.reserve(kMaxVoices);
    for (int v = kMaxVoices - 1; v >= 0; --v)
        freeVoices_.push_back(v);  // voice 0 is handed out first
}

Mixer& Mixer::Shared() {
    static Mixer* shared = new Mixer();
    return *shared;
}

int Mixer::AcquireVoice() {
    if (freeVoices_.empty()) {
        if (!warnedFull_)
            Log::Warning("Mixer: all " + std::to_string(kMaxVoices) +
                         " voices are in use; further sounds are dropped");
        warnedFull_ = true;
        return kNoVoice;
    }
    int voice = freeVoices_.back();
    freeVoices_.pop_back();
    records_[voice].used = true;
    return voice;
}

void Mixer::ReleaseVoice(int voice) {
    if (!Valid(voice)) return;
    // Must come before used is cleared, because Stop ignores a voice that is not in use. The check
    // above also makes a second release do nothing, so no index enters the free list twice.
    Stop(voice);
    records_[voice].used = false;
    freeVoices_.push_back(voice);
}

void Mixer::Start(int voice, std::shared_ptr<const AudioClip> clip, std::uint64_t frame, bool loop,
                  float volume) {
    if (!Valid(voice)) return;
    if (!clip) return Stop(voice);
    MixerCommand c;
    c.type = MixerCommand::Type::Start;
    c.voice = static_cast<std::uint16_t>(voice);
    c.clip = clip.get();
    c.frame = frame;
    c.loop = loop;
    c.volume = ClampVolume(volume);
    // Read before clip is moved into the record below, which leaves the parameter null.
    bool playing = clip->frames() > 0;
    VoiceRecord& r = records_[voice];
    std::uint64_t seq = nextSeq_;  // Send below uses it; retire first so the old clip waits
    // With nextSeq_ at 41, the old clip is retired under 41 and Send stamps this command 41.
    // Restarting the same clip retires nothing, as the record goes on holding it.
    if (r.clip != clip) Retire(r, seq);
    r.clip = std::move(clip);
    ExpectState(voice, Send(c), playing, playing ? frame : 0);
}

void Mixer::Stop(int voice) {
    if (!Valid(voice)) return;
    MixerCommand c;
    c.type = MixerCommand::Type::Stop;
    c.voice = static_cast<std::uint16_t>(voice);
    // Retired before Send advances nextSeq_; afterwards the clip would be tagged with a later
    // command and held until that one was applied.
    Retire(records_[voice], nextSeq_);
    ExpectState(voice, Send(c), false, 0);
}

void Mixer::SetLoop(int voice, bool loop) {
    if (!Valid(voice)) return;
    MixerCommand c;
    c.type = MixerCommand::Type::SetLoop;
    c.voice = static_cast<std::uint16_t>(voice);
    c.loop = loop;
    Send(c);
}

void Mixer::SetVolume(int voice, float volume) {
    if (!Valid(voice)) return;
    MixerCommand c;
    c.type = MixerCommand::Type::SetVolume;
    c.voice = static_cast<std::uint16_t>(voice);
    c.volume = ClampVolume(volume);
    Send(c);
}

void Mixer::SetPosition(int voice, std::uint64_t frame) {
    if (!Valid(voice)) return;
    MixerCommand c;
    c.type = MixerCommand::Type::SetPosition;
    c.voice = static_cast<std::uint16_t>(voice);
    c.frame = frame;
    // A jump leaves the playing flag as it was, so the current answer is carried into the new
    // expectation.
    bool playing = IsPlaying(voice);
    ExpectState(voice, Send(c), playing, frame);
}

bool Mixer::IsPlaying(int voice) const {
    if (!Valid(voice)) return false;
    const VoiceRecord& r = records_[voice];
    // Until the latest state command is applied, the published word may still describe the voice
    // before it, such as stopped just after a Start.
    if (!Acknowledged(r.stateSeq)) return r.playing;
    return (published_[voice].load(std::memory_order_relaxed) & 1u) != 0;
}

std::uint64_t Mixer::Position(int voice) const {
    if (!Valid(voice)) return 0;
    const VoiceRecord& r = records_[voice];
    if (!Acknowledged(r.stateSeq)) return r.position;
    return published_[voice].load(std::memory_order_relaxed) >> 1;
}

void Mixer::CollectGarbage() {
    FlushBacklog();
    std::uint64_t applied = appliedSeq_.load(std::memory_order_acquire);
    std::erase_if(retired_, [applied](const RetiredClip& r) { return r.seq <= applied; });
}

double Mixer::mixedSeconds() const {
    return static_cast<double>(mixedFrames_.load(std::memory_order_relaxed)) / kSampleRate;
}

bool Mixer::Valid(int voice) const {
    return voice >= 0 && voice < kMaxVoices && records_[voice].used;
}

// Stamps the command, queues it (behind any backlog, so order holds) and tidies up.
std::uint64_t Mixer::Send(MixerCommand command) {
    command.seq = nextSeq_++;
    FlushBacklog();
    // Acknowledgement is a single highest number, so a command overtaking the backlog would mark
    // older ones as applied and release their clips too early.
    if (!backlog_.empty() || !commands_.TryPush(command)) backlog_.push_back(command);
    CollectGarbage();
    return command.seq;
}

void Mixer::FlushBacklog() {
    while (!backlog_.empty() && commands_.TryPush(backlog_.front()))
        backlog_.pop_front();
}

// The voice's clip stays alive until the audio thread has applied command seq.
void Mixer::Retire(VoiceRecord& record, std::uint64_t seq) {
    if (record.clip) retired_.push_back({std::move(record.clip), seq});
    record.clip.reset();
}

void Mixer::ExpectState(int voice, std::uint64_t seq, bool playing, std::uint64_t position) {
    VoiceRecord& r = records_[voice];
    r.stateSeq = seq;
    r.playing = playing;
    r.position = position;
}

// Acquire pairs with the audio thread's release: once a command is acknowledged, the voice
// state published with it is visible too.
bool Mixer::Acknowledged(std::uint64_t seq) const {
    return appliedSeq_.load(std::memory_order_acquire) >= seq;
}

void Mixer::Mix(float* stereoOut, int frames) {
    if (frames <= 0) return;
    ApplyCommands();
    std::fill(stereoOut, stereoOut + 2 * frames, 0.0f);
    for (MixerVoice& v : voices_)
        if (v.audible()) v.MixInto(stereoOut, frames);
    SoftLimiter::Process(stereoOut, 2 * frames);
    // Published again after rendering, since mixing moves positions on and can end a voice.
    for (int v = 0; v < kMaxVoices; ++v)
        Publish(v);
    // A separate load and store suffice because only Mix writes this counter.
    std::uint64_t mixed = mixedFrames_.load(std::memory_order_relaxed);
    mixedFrames_.store(mixed + static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
}

// At most one ring's worth per block, so a busy main thread cannot hold up the callback.
void Mixer::ApplyCommands() {
    MixerCommand c;
    // The count is tested before popping, so a command beyond the limit stays in the ring for the
    // next block.
    for (std::size_t i = 0; i < kRingCapacity && commands_.TryPop(c); ++i) {
        Apply(c);
        if (c.voice < kMaxVoices) Publish(c.voice);
        // Stored after Publish, so a main thread that sees this number also sees the state that
        // goes with it.
        appliedSeq_.store(c.seq, std::memory_order_release);
    }
}

void Mixer::Apply(const MixerCommand& c) {
    if (c.voice >= kMaxVoices) return;
    MixerVoice& v = voices_[c.voice];
    switch (c.type) {
        case MixerCommand::Type::Start:
            // The clip is never null here: Mixer::Start turns a null clip into a Stop, and the
            // voice dereferences it unchecked.
            v.Start(c.clip, c.frame, c.loop, c.volume);
            break;
        case MixerCommand::Type::Stop:
            v.Stop();
            break;
        case MixerCommand::Type::SetLoop:
            v.SetLoop(c.loop);
            break;
        case MixerCommand::Type::SetVolume:
            v.SetVolume(c.volume);
            break;
        case MixerCommand::Type::SetPosition:
            v.SetPosition(c.frame);
            break;
    }
}

void Mixer::Publish(int voice) {
    const MixerVoice& v = voices_[voice];
    published_[voice].store(Pack(v.playing(), v.position()), std::memory_order_relaxed);
}

}  // namespace Engine
