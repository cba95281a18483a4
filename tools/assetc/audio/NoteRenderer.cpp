#include "assetc/audio/NoteRenderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace Assetc {
namespace {

constexpr int kBlock = 512;
constexpr float kSilence = 1e-5f;  // about -100 dBFS: the release has died away
constexpr double kMaxTail = 6.0;   // seconds of ringing allowed after the last note ends

// A note switched on or off at a frame counted from the start of the clip; a chord yields one pair
// per pitch.
struct Event {
    std::size_t frame;
    bool on;
    int channel, pitch, velocity;
};

struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

std::size_t BeatFrame(const NoteList& list, double beat) {
    // Each position is rounded from its absolute beat, so rounding errors never add up along a
    // song. At tempo 120, beat 3 falls at 1.5 seconds.
    return static_cast<std::size_t>(std::llround(beat * list.BeatSeconds() * Pcm::kSampleRate));
}

// Fixed settings and no audio driver: the same list renders to the same samples on every run.
std::unique_ptr<fluid_settings_t, SettingsDeleter> MakeSettings(
    const std::filesystem::path& soundFont) {
    std::unique_ptr<fluid_settings_t, SettingsDeleter> s(new_fluid_settings());
    fluid_settings_setnum(s.get(), "synth.sample-rate", Pcm::kSampleRate);
    fluid_settings_setnum(s.get(), "synth.gain", 0.4);
    fluid_settings_setint(s.get(), "synth.cpu-cores", 1);
    // A compressed font would be decoded whole for every clip; load only the presets a list
    // plays. Uncompressed fonts load whole, as they always have: that keeps their renders exact.
    fluid_settings_setint(s.get(), "synth.dynamic-sample-loading",
                          soundFont.extension() == ".sf3" ? 1 : 0);
    fluid_settings_setint(s.get(), "synth.polyphony", 256);
    fluid_settings_setint(s.get(), "synth.chorus.active", 0);
    fluid_settings_setint(s.get(), "synth.reverb.active", 1);
    fluid_settings_setnum(s.get(), "synth.reverb.room-size", 0.35);
    fluid_settings_setnum(s.get(), "synth.reverb.damp", 0.6);
    fluid_settings_setnum(s.get(), "synth.reverb.width", 0.8);
    fluid_settings_setnum(s.get(), "synth.reverb.level", 0.5);
    return s;
}

void SetUpTracks(fluid_synth_t* synth, const NoteList& list) {
    for (const Track& t : list.tracks) {
        // Channel 9 takes the drum kits: FluidSynth gives it bank 128 by itself.
        fluid_synth_program_change(synth, t.channel, t.program);
        // Standard MIDI controllers: 7 is volume, 10 pan, 91 the reverb send and 93 the chorus
        // send.
        fluid_synth_cc(synth, t.channel, 7, t.volume);
        fluid_synth_cc(synth, t.channel, 10, t.pan);
        fluid_synth_cc(synth, t.channel, 91, t.reverb);
        fluid_synth_cc(synth, t.channel, 93, 0);
    }
}

std::vector<Event> Events(const NoteList& list) {
    std::vector<Event> events;
    for (const Track& t : list.tracks) {
        for (const Note& n : t.notes) {
            for (int pitch : n.pitches) {
                events.push_back({BeatFrame(list, n.start), true, t.channel, pitch, n.velocity});
                events.push_back({BeatFrame(list, n.start + n.length), false, t.channel, pitch, 0});
            }
        }
    }
    // At one instant a note ends before the next one starts, so repeated pitches re-strike.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
    });
    return events;
}

void Write(fluid_synth_t* synth, std::size_t frames, Pcm& out) {
    std::vector<float> left(frames), right(frames);
    // Rendering also advances the synth's time, so every frame taken here must be appended to keep
    // the output length equal to the clock.
    fluid_synth_write_float(synth, static_cast<int>(frames), left.data(), 0, 1, right.data(), 0, 1);
    for (std::size_t i = 0; i < frames; ++i) {
        out.samples.push_back(left[i]);
        out.samples.push_back(right[i]);
    }
}

// Renders blocks until the last ring has died away (or the tail limit is hit).
void WriteTail(fluid_synth_t* synth, std::size_t minFrames, Pcm& out) {
    const std::size_t start = out.Frames();
    const auto maxFrames = static_cast<std::size_t>(kMaxTail * Pcm::kSampleRate);
    while (out.Frames() - start < maxFrames) {
        // An index rather than an iterator, since Write grows the vector and may move its storage.
        const std::size_t before = out.samples.size();
        Write(synth, kBlock, out);
        const float peak = std::transform_reduce(
            out.samples.begin() + static_cast<std::ptrdiff_t>(before), out.samples.end(), 0.0f,
            [](float a, float b) { return std::max(a, b); }, [](float x) { return std::fabs(x); });
        // Quiet alone is not enough before minFrames: a rest ahead of the loop point would
        // otherwise end the render early.
        if (out.Frames() - start >= minFrames && peak < kSilence) break;
    }
}

}  // namespace

std::size_t NoteRenderer::LoopFrames(const NoteList& list) {
    return BeatFrame(list, list.LoopBeats());
}

bool NoteRenderer::Render(const NoteList& list, const std::filesystem::path& soundFont, Pcm& out,
                          std::string& error) {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    auto settings = MakeSettings(soundFont);
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    // No default presets: each track chooses its own below, and a font loaded on demand would
    // otherwise read the piano and the drum kit for every clip.
    if (!synth || fluid_synth_sfload(synth.get(), soundFont.c_str(), 0) == FLUID_FAILED) {
        error = soundFont.string() + ": the sound font cannot be loaded";
        return false;
    }
    SetUpTracks(synth.get(), list);
    out = Pcm{2, {}};
    for (const Event& e : Events(list)) {
        if (e.frame > out.Frames()) Write(synth.get(), e.frame - out.Frames(), out);
        if (e.on) {
            fluid_synth_noteon(synth.get(), e.channel, e.pitch, e.velocity);
        } else {
            fluid_synth_noteoff(synth.get(), e.channel, e.pitch);
        }
    }
    const bool looped = list.kind != ClipKind::Note;
    const std::size_t loopEnd = looped ? LoopFrames(list) : 0;
    const std::size_t extraBar = looped ? BeatFrame(list, list.meter) : 0;
    const std::size_t wanted = std::max(out.Frames(), loopEnd + extraBar);
    WriteTail(synth.get(), wanted - out.Frames(), out);
    return true;
}

}  // namespace Assetc
