#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assetc/audio/ClipKind.h"

namespace Assetc {

// One note (or a chord: several pitches sharing start, length and velocity). Times in beats.
struct Note {
    double start = 0;
    double length = 0;
    std::vector<int> pitches;
    int velocity = 0;
};

struct Track {
    std::string name;
    int program = 0;
    int channel = 0;
    int volume = 100;
    int pan = 64;
    int reverb = 30;
    std::vector<Note> notes;
};

// The General MIDI fonts a list may be rendered with. FluidR3 is the default, so lists that do
// not choose keep the sound they were arranged for.
enum class SoundFont { FluidR3, MuseScore };

// A clip described as text: a single instrument note, a song or a band loop.
struct NoteList {
    std::string name;
    ClipKind kind = ClipKind::Song;
    SoundFont soundFont = SoundFont::FluidR3;
    double tempo = 120;
    int meter = 4;
    int bars = 0;
    double cutSeconds = 0;  // notes: the longest the clip may ring; 0 lets it die away
    // Songs and loops: a loudness (LUFS) of their own instead of the common one, for loops that
    // are meant to be heard several at once.
    std::optional<double> loudness;
    std::vector<Track> tracks;

    double BeatSeconds() const { return 60.0 / tempo; }
    double LoopBeats() const { return static_cast<double>(bars) * meter; }
};

}  // namespace Assetc
