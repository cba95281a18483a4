/*
 * Feeds small note lists, written inline as strings, to the parser and checks either the NoteList
 * it fills or the error text it gives back. Most texts are a shared five-line header plus a short
 * body, so the line number expected in an error follows from where the body's lines fall. Success
 * cases compare times in beats, pitches as MIDI numbers and optional settings; failure cases look
 * for the file, the line and the reason in the message. No audio is rendered and no file is read
 * here.
 */
#include <gtest/gtest.h>

#include <string>

#include "assetc/audio/NoteListParser.h"

namespace {

using Assetc::ClipKind;
using Assetc::NoteList;
using Assetc::NoteListParser;

// Fixes the two arguments the checks depend on: the path is what errors start with, and "tune" is
// the name a list must declare, so changing either breaks the expected messages.
bool Parse(const std::string& text, NoteList& out, std::string& error) {
    return NoteListParser::Parse(text, "songs/tune.notes", "tune", out, error);
}

const char* kHeader =
    "name tune\n"
    "kind song\n"
    "tempo 90\n"
    "meter 3\n"
    "bars 4\n";

TEST(NoteListParser, ReadsSettingsPitchesChordsBarsAndRepeats) {
    const std::string text = std::string(kHeader) +
                             "# a comment line\n"
                             "track lead   # trailing comment\n"
                             "program 73\n"
                             "channel 9\n"
                             "volume 90\n"
                             "pan 10\n"
                             "reverb 0\n"
                             "bar 2\n"
                             "0 1 C4 80\n"
                             "1/3 2/3 F#3,Bb2,60 70\n"
                             "repeat 2 3\n";
    NoteList list;
    std::string error;
    ASSERT_TRUE(Parse(text, list, error)) << error;
    EXPECT_EQ(list.kind, ClipKind::Song);
    EXPECT_DOUBLE_EQ(list.tempo, 90);
    EXPECT_EQ(list.meter, 3);
    EXPECT_DOUBLE_EQ(list.LoopBeats(), 12);
    ASSERT_EQ(list.tracks.size(), 1u);
    const auto& t = list.tracks[0];
    EXPECT_EQ(t.name, "lead");
    EXPECT_EQ(t.program, 73);
    EXPECT_EQ(t.channel, 9);
    EXPECT_EQ(t.volume, 90);
    EXPECT_EQ(t.pan, 10);
    EXPECT_EQ(t.reverb, 0);
    ASSERT_EQ(t.notes.size(), 4u);          // two written, repeated once
    // Times are written from the start of the current bar but stored from the start of the list:
    // (2 - 1) * 3 + 0 = 3 beats.
    EXPECT_DOUBLE_EQ(t.notes[0].start, 3);  // bar 2 of 3/4
    EXPECT_EQ(t.notes[0].pitches, std::vector<int>{60});
    EXPECT_DOUBLE_EQ(t.notes[1].start, 3 + 1.0 / 3);
    EXPECT_DOUBLE_EQ(t.notes[1].length, 2.0 / 3);
    // The chord keeps the order it was written in, unsorted, and a bare number such as 60 counts
    // as a MIDI pitch beside the named ones.
    EXPECT_EQ(t.notes[1].pitches, (std::vector<int>{54, 46, 60}));
    EXPECT_EQ(t.notes[1].velocity, 70);
    // The copies lie 3 beats after the written notes: 3 becomes 6, and 3 1/3 becomes 6 1/3.
    EXPECT_DOUBLE_EQ(t.notes[2].start, 6);
    EXPECT_DOUBLE_EQ(t.notes[3].start, 6 + 1.0 / 3);
}

TEST(NoteListParser, PitchNamesFollowMidiOctaves) {
    // C-1 and G9 are the two ends of the MIDI range. The octave number belongs to the letter,
    // before the accidental is applied: B#3 is 59 + 1 = 60, the same key as C4, and Cb5 is 72 - 1
    // = 71.
    const std::pair<const char*, int> cases[] = {{"C4", 60},  {"A4", 69},  {"C-1", 0},
                                                 {"G9", 127}, {"B#3", 60}, {"Cb5", 71}};
    for (const auto& [name, midi] : cases) {
        SCOPED_TRACE(name);
        NoteList list;
        std::string error;
        ASSERT_TRUE(Parse(std::string(kHeader) + "track a\n0 1 " + name + " 80\n", list, error))
            << error;
        EXPECT_EQ(list.tracks[0].notes[0].pitches[0], midi);
    }
}

// Each broken list must name the line to fix (0: the file as a whole).
TEST(NoteListParser, ErrorsNameTheLine) {
    struct Case {
        const char* body;  // after the five header lines
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"track a\n0 1 H4 80\n", 7, "bad pitch 'H4'"},
        {"track a\n0 1 G#9 80\n", 7, "bad pitch"},
        {"track a\n0 1 C4 0\n", 7, "velocity"},
        {"track a\n0 0 C4 80\n", 7, "bad length"},
        {"track a\n0 1 C4\n", 7, "start length pitch velocity"},
        {"track a\n0 1 C4 80\n12 1 C4 80\n", 8, "past the end of the loop"},
        {"track a\n0 1 C4 80\n3 1 D4 80\nrepeat 4 3\n", 8, "past the end of the loop"},
        {"track a\nprogram 128\n", 7, "program must be 0-127"},
        {"track a\nchannel 16\n0 1 C4 80\n", 7, "channel must be 0-15"},
        {"track a\ngain 3\n", 7, "unknown setting 'gain'"},
        {"track a\n0 1 C4 80\nloudness -20\n", 8, "before the first track"},
        {"program 3\n", 6, "outside a track"},
        {"0 1 C4 80\n", 6, "note outside a track"},
        {"track a\n0 1 C4 80\ntempo 100\n", 8, "before the first track"},
        {"track a\n0 1 C4 80\ncut 2\n", 8, "before the first track"},
        {"track a\ntrack b\n0 1 C4 80\n", 7, "track 'a' has no notes"},
        {"track a\n0 1 C4 80\ntrack b\n0 1 C4 80\n", 0, "two tracks on channel 0"},
        {"", 0, "no track"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        NoteList list;
        std::string error;
        EXPECT_FALSE(Parse(std::string(kHeader) + c.body, list, error));
        const std::string where =
            c.line ? "songs/tune.notes:" + std::to_string(c.line) + ": " : "songs/tune.notes: ";
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with check.
        EXPECT_EQ(error.rfind(where, 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(NoteListParser, HeaderMustNameTheFileAndSayWhatItIs) {
    // These are whole texts without the shared header. Those that stop right after a bad value
    // show that it is reported ahead of whatever else the list still lacks.
    const std::pair<const char*, const char*> cases[] = {
        {"kind song\ntempo 90\nbars 1\ntrack a\n0 1 C4 80\n", "no name"},
        {"name other\nkind song\ntempo 90\nbars 1\ntrack a\n0 1 C4 80\n", "differs"},
        {"name ../x\n", "name may hold only"},
        {"name tune\ntempo 90\nbars 1\ntrack a\n0 1 C4 80\n", "no kind"},
        {"name tune\nkind tune\n", "kind must be"},
        {"name tune\nkind song\nbars 1\ntrack a\n0 1 C4 80\n", "no tempo"},
        {"name tune\nkind song\ntempo 900\n", "tempo must be"},
        {"name tune\nkind loop\ntempo 90\ntrack a\n0 1 C4 80\n", "needs bars"},
        {"name tune\nkind note\nsoundfont /tmp/x.sf2\n", "soundfont must be fluidr3 or musescore"},
        {"name tune\nkind note\ncut 0.1\n", "cut must be 0.5-10 seconds"},
        {"name tune\nkind song\ncut 2\ntempo 90\nbars 1\ntrack a\n0 1 C4 80\n",
         "only a note is cut"},
        {"name tune\nkind note\nloudness -20\ntempo 90\ntrack a\n0 1 C4 80\n",
         "only a song or loop sets its loudness"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        NoteList list;
        std::string error;
        EXPECT_FALSE(Parse(text, list, error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST(NoteListParser, ANoteNeedsNoBarsAndMayRingAnyLength) {
    NoteList list;
    std::string error;
    ASSERT_TRUE(Parse("name tune\nkind note\ntempo 60\ntrack a\n0 2 C4 100\n", list, error))
        << error;
    EXPECT_EQ(list.kind, ClipKind::Note);
    EXPECT_EQ(list.soundFont, Assetc::SoundFont::FluidR3);  // what every older list was made with
    // Zero means that no cut was asked for; a written cut must be at least 0.5 seconds, so the two
    // cannot be confused.
    EXPECT_EQ(list.cutSeconds, 0);
    ASSERT_TRUE(
        Parse("name tune\nkind note\nsoundfont musescore\ncut 2.3\ntempo 60\n"
              "track a\n0 2 C4 100\n",
              list, error))
        << error;
    EXPECT_EQ(list.soundFont, Assetc::SoundFont::MuseScore);
    EXPECT_DOUBLE_EQ(list.cutSeconds, 2.3);
}

// A loop meant to be heard with others sets its own loudness; the rest keep the common one.
TEST(NoteListParser, ASongOrLoopMaySetItsLoudness) {
    NoteList list;
    std::string error;
    ASSERT_TRUE(Parse(std::string(kHeader) + "track a\n0 1 C4 80\n", list, error)) << error;
    EXPECT_FALSE(list.loudness.has_value());
    // Both ends of the range, -30 and -12, are allowed, and so are fractions.
    for (const char* value : {"-22", "-30", "-12", "-19.5"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(Parse(std::string(kHeader) + "loudness " + value + "\ntrack a\n0 1 C4 80\n",
                          list, error))
            << error;
        ASSERT_TRUE(list.loudness.has_value());
        EXPECT_DOUBLE_EQ(*list.loudness, std::stod(value));
    }
    // Out of range, not a number, or positive as dBFS might be misread: each names the line.
    for (const char* value : {"-31", "-11.9", "22", "-2x", "loud", "nan", "-inf"}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(Parse(std::string(kHeader) + "loudness " + value + "\ntrack a\n0 1 C4 80\n",
                           list, error));
        EXPECT_EQ(error, "songs/tune.notes:6: loudness must be -30 to -12 LUFS");
    }
}

}  // namespace
