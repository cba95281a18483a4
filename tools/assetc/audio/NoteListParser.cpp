/*
 * Turns note-list text into a NoteList, one line at a time, stopping at the first error. Parse
 * feeds each line to Line, which sends it to NoteLine, to the repeat state or to Setting, and
 * Setting passes unknown keys on to TrackSetting. The last track in the list is the open one:
 * notes and track settings go into it until CloseTrack expands its repeat and checks its range.
 * Header settings must come before the first track, because bar offsets and range checks rely on
 * them. Finish then checks what can only be judged once the whole text is read.
 */
#include "assetc/audio/NoteListParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace Assetc {
namespace {

// Quieter than this a clip is lost under the others; louder, it has no headroom left.
constexpr double kMinLoudness = -30;
constexpr double kMaxLoudness = -12;

// Splits at any run of whitespace, so tabs, indentation and the carriage return of a CRLF line
// never reach a word.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A comment starts with a # that begins a word, so sharps like F#3 stay pitches.
std::string StripComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The cast matters: isspace is undefined for a negative char, which a byte of UTF-8 text
        // can be.
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Accepts a whole word only: "12x" stops before the end and fails, as does a number too big for
// int. `out` changes only on success, so a field keeps its old value after an error.
bool ParseInt(const std::string& text, int lo, int hi, int& out) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < lo || value > hi) return false;
    out = value;
    return true;
}

// Unlike ParseInt this parses straight into `out`, so "1.5x" returns false but has already stored
// 1.5. Read `out` only after a true result.
bool ParseDecimal(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Beats as a decimal or a fraction, so triplets can be written exactly ("4/3").
bool ParseBeats(const std::string& text, double& out) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return ParseDecimal(text, out);
    double num = 0, den = 0;
    // A second slash fails here, since "3/2" is no decimal. The denominator must be positive,
    // which also rules out dividing by zero; a negative numerator passes, so callers check the
    // sign themselves.
    if (!ParseDecimal(text.substr(0, slash), num) || !ParseDecimal(text.substr(slash + 1), den) ||
        den <= 0) {
        return false;
    }
    out = num / den;
    return true;
}

// A MIDI number, or a name like C4 (= 60), F#3, Bb2.
bool ParsePitch(const std::string& text, int& out) {
    // No pitch name starts with a digit, so the first character settles which form this is.
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
        return ParseInt(text, 0, 127, out);
    }
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semitone = kSemitones[letter - 'A'];
    std::size_t pos = 1;
    // Only the first letter is case-folded, so a lowercase b after it always means flat: "bb2" is
    // B flat, 36 + 10 = 46.
    if (text[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (text[pos] == 'b') {
        --semitone;
        ++pos;
    }
    int octave = 0;
    if (!ParseInt(text.substr(pos), -1, 9, octave)) return false;
    // Octave -1 starts at MIDI 0, hence the + 1. An accidental may cross the octave: Cb4 is 60 - 1
    // = 59, the same key as B3. The range check is still needed, as G#9 would be 128 and Cb-1
    // would be -1.
    const int pitch = (octave + 1) * 12 + semitone;
    if (pitch < 0 || pitch > 127) return false;
    out = pitch;
    return true;
}

// Reads a chord such as "C4,E4,G4" into 60, 64, 67. An empty part between commas fails in
// ParsePitch. Pitches are appended, so the caller passes an empty vector and drops it on failure.
bool ParsePitches(const std::string& text, std::vector<int>& out) {
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        int pitch = 0;
        if (!ParsePitch(part, pitch)) return false;
        out.push_back(pitch);
    }
    return !out.empty();
}

bool ValidName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

bool NoteListParser::ParseFile(const std::filesystem::path& path, NoteList& out,
                               std::string& error) {
    // Binary mode leaves line endings as they are; SplitWords discards a carriage return later.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path.string(), path.stem().string(), out, error);
}

bool NoteListParser::Parse(const std::string& text, const std::string& source,
                           const std::string& stem, NoteList& out, std::string& error) {
    // Whatever the caller had in `out` is dropped first. The parser writes into it directly, so
    // after a failure it holds the part read so far.
    out = NoteList{};
    NoteListParser parser(source, out);
    std::istringstream in(text);
    bool ok = true;
    for (std::string line; ok && std::getline(in, line);) {
        ++parser.line_;
        ok = parser.Line(line);
    }
    // No further track line follows the last track, so it is closed here, before Finish looks at
    // the whole list.
    if (ok) ok = parser.CloseTrack() && parser.Finish(stem);
    if (!ok) error = parser.error_;
    return ok;
}

bool NoteListParser::Line(const std::string& raw) {
    const auto words = SplitWords(StripComment(raw));
    if (words.empty()) return true;
    const char first = words[0][0];
    // A leading digit or point marks a note, so no setting key may begin with either.
    if (std::isdigit(static_cast<unsigned char>(first)) || first == '.') return NoteLine(words);
    if (words.size() == 3 && words[0] == "repeat") {
        // The repeat is only stored here. CloseTrack applies it to the whole track, so it may
        // stand before, between or after the notes, and a later repeat line replaces an earlier
        // one.
        if (out_.tracks.empty()) return Fail("repeat outside a track");
        if (!ParseInt(words[1], 1, 256, repeatCount_) || !ParseBeats(words[2], repeatEvery_) ||
            repeatEvery_ <= 0) {
            return Fail("repeat needs a count (1-256) and a spacing in beats");
        }
        return true;
    }
    if (words.size() != 2) return Fail("expected 'key value' or 'start length pitch velocity'");
    return Setting(words[0], words[1]);
}

bool NoteListParser::Setting(const std::string& key, const std::string& value) {
    static const std::set<std::string> kHeader = {"name",  "kind", "soundfont", "tempo",
                                                  "meter", "bars", "cut",       "loudness"};
    // With the header fixed before any track, meter cannot change under a bar offset already
    // worked out, nor kind and bars under a range check already made.
    if (kHeader.count(key) && !out_.tracks.empty()) {
        return Fail("'" + key + "' belongs before the first track");
    }
    if (key == "name") {
        if (!ValidName(value)) return Fail("name may hold only a-z, 0-9 and _");
        out_.name = value;
        hasName_ = true;
    } else if (key == "kind") {
        static const std::pair<const char*, ClipKind> kKinds[] = {
            {"note", ClipKind::Note}, {"song", ClipKind::Song}, {"loop", ClipKind::Loop}};
        const auto it = std::find_if(std::begin(kKinds), std::end(kKinds),
                                     [&](const auto& k) { return value == k.first; });
        if (it == std::end(kKinds)) return Fail("kind must be note, song or loop");
        out_.kind = it->second;
        hasKind_ = true;
    } else if (key == "soundfont") {
        static const std::pair<const char*, SoundFont> kFonts[] = {
            {"fluidr3", SoundFont::FluidR3}, {"musescore", SoundFont::MuseScore}};
        const auto it = std::find_if(std::begin(kFonts), std::end(kFonts),
                                     [&](const auto& f) { return value == f.first; });
        if (it == std::end(kFonts)) return Fail("soundfont must be fluidr3 or musescore");
        out_.soundFont = it->second;
    } else if (key == "tempo") {
        if (!ParseDecimal(value, out_.tempo) || out_.tempo < 20 || out_.tempo > 300) {
            return Fail("tempo must be 20-300 beats per minute");
        }
        hasTempo_ = true;
    } else if (key == "meter") {
        if (!ParseInt(value, 1, 16, out_.meter)) return Fail("meter must be 1-16 beats per bar");
    } else if (key == "bars") {
        if (!ParseInt(value, 1, 64, out_.bars)) return Fail("bars must be 1-64");
    } else if (key == "cut") {
        if (!ParseDecimal(value, out_.cutSeconds) || out_.cutSeconds < 0.5 ||
            out_.cutSeconds > 10) {
            return Fail("cut must be 0.5-10 seconds");
        }
    } else if (key == "loudness") {
        double lufs = 0;
        // Written so that "nan" fails too.
        if (!ParseDecimal(value, lufs) || !(lufs >= kMinLoudness && lufs <= kMaxLoudness)) {
            return Fail("loudness must be -30 to -12 LUFS");
        }
        out_.loudness = lufs;
    } else if (key == "bar") {
        int bar = 0;
        if (!ParseInt(value, 1, 64, bar)) return Fail("bar must be 1-64");
        // Bars count from 1: bar 3 in a meter of 4 moves the following notes by 8 beats, until the
        // next bar or track line.
        barOffset_ = static_cast<double>(bar - 1) * out_.meter;
    } else if (key == "track") {
        // The previous track must be closed before the new one is added, because CloseTrack works
        // on the last track in the list.
        if (!CloseTrack()) return false;
        Track track;
        track.name = value;
        out_.tracks.push_back(track);
        barOffset_ = 0;
    } else {
        return TrackSetting(key, value);
    }
    return true;
}

// Each key maps to a member of Track, so a new 0-127 integer setting needs just a row in this
// table.
bool NoteListParser::TrackSetting(const std::string& key, const std::string& value) {
    static const std::pair<const char*, int Track::*> kFields[] = {{"program", &Track::program},
                                                                   {"channel", &Track::channel},
                                                                   {"volume", &Track::volume},
                                                                   {"pan", &Track::pan},
                                                                   {"reverb", &Track::reverb}};
    const auto it = std::find_if(std::begin(kFields), std::end(kFields),
                                 [&](const auto& f) { return key == f.first; });
    if (it == std::end(kFields)) return Fail("unknown setting '" + key + "'");
    if (out_.tracks.empty()) return Fail("'" + key + "' outside a track");
    const int hi = key == "channel" ? 15 : 127;
    if (!ParseInt(value, 0, hi, out_.tracks.back().*(it->second))) {
        return Fail(key + " must be 0-" + std::to_string(hi));
    }
    return true;
}

bool NoteListParser::NoteLine(const std::vector<std::string>& fields) {
    if (out_.tracks.empty()) return Fail("note outside a track");
    if (fields.size() != 4) return Fail("a note is 'start length pitch velocity'");
    Note note;
    if (!ParseBeats(fields[0], note.start) || note.start < 0) return Fail("bad start");
    if (!ParseBeats(fields[1], note.length) || note.length <= 0) return Fail("bad length");
    if (!ParsePitches(fields[2], note.pitches)) return Fail("bad pitch '" + fields[2] + "'");
    if (!ParseInt(fields[3], 1, 127, note.velocity)) return Fail("velocity must be 1-127");
    // Added after the sign check, so a written start is always relative to its bar.
    note.start += barOffset_;
    out_.tracks.back().notes.push_back(note);
    // Kept in step with the open track's notes: entry i is the source line of note i, which
    // CloseTrack relies on.
    noteLines_.push_back(line_);
    return true;
}

// Repeats the finished track's notes and checks they fit the loop, naming the line of a stray.
bool NoteListParser::CloseTrack() {
    if (out_.tracks.empty()) return true;
    Track& track = out_.tracks.back();
    if (track.notes.empty()) return Fail("track '" + track.name + "' has no notes");
    // Taken before copying, so that only the written notes are repeated and not their copies.
    const std::size_t written = track.notes.size();
    // The count includes the original: a note at 0.5 with "repeat 4 2" sounds at 0.5, 2.5, 4.5 and
    // 6.5.
    for (int r = 1; r < repeatCount_; ++r) {
        for (std::size_t i = 0; i < written; ++i) {
            Note copy = track.notes[i];
            copy.start += r * repeatEvery_;
            track.notes.push_back(copy);
            noteLines_.push_back(noteLines_[i]);
        }
    }
    const bool looped = out_.kind != ClipKind::Note && out_.bars > 0;
    for (std::size_t i = 0; looped && i < track.notes.size(); ++i) {
        const Note& n = track.notes[i];
        // A note may ring past the loop's end but must start before it and be no longer than the
        // loop. With 2 bars of 4 beats, a start at 8 fails. The small margin catches a start that
        // rounding left just under the end.
        if (n.start >= out_.LoopBeats() - 1e-9 || n.length > out_.LoopBeats()) {
            return Fail("note past the end of the loop (" + std::to_string(out_.bars) + " bars)",
                        noteLines_[i]);
        }
    }
    // The repeat and the line numbers belong to one track and must not leak into the next.
    repeatCount_ = 1;
    repeatEvery_ = 0;
    noteLines_.clear();
    return true;
}

bool NoteListParser::Finish(const std::string& stem) {
    line_ = 0;
    if (!hasName_) return Fail("no name");
    if (out_.name != stem) return Fail("name '" + out_.name + "' differs from the file name");
    if (!hasKind_) return Fail("no kind");
    if (!hasTempo_) return Fail("no tempo");
    // Zero means bars was never set, since the setting itself accepts only 1-64.
    if (out_.kind != ClipKind::Note && out_.bars == 0) return Fail("a song or loop needs bars");
    if (out_.kind != ClipKind::Note && out_.cutSeconds > 0) return Fail("only a note is cut");
    // A note is levelled with the other notes of its instrument, never on its own.
    if (out_.kind == ClipKind::Note && out_.loudness) {
        return Fail("only a song or loop sets its loudness");
    }
    if (out_.tracks.empty()) return Fail("no track");
    std::set<int> channels;
    for (const Track& track : out_.tracks) {
        // Program, volume, pan and reverb are set per channel, so tracks sharing one would
        // overwrite each other. Channel defaults to 0, so at most one track can omit it.
        if (!channels.insert(track.channel).second) {
            return Fail("two tracks on channel " + std::to_string(track.channel));
        }
    }
    return true;
}

// Always returns false, so callers can record the reason and leave in one statement.
bool NoteListParser::Fail(const std::string& reason, int line) {
    error_ = source_ + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason;
    return false;
}

}  // namespace Assetc
