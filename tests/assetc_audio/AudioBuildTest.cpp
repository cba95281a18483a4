#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "assetc/audio/AudioBuild.h"
#include "assetc/audio/Recipes.h"
#include "assetc_audio/ClipProbe.h"
#include "settings/TempFolder.h"

namespace {

// CTest is meant to pass PLINKY_SOURCE_DIR; without it, the tree this file was compiled from.
std::filesystem::path ContentAudio() {
    const char* root = std::getenv("PLINKY_SOURCE_DIR");
    const std::filesystem::path source =
        root ? std::filesystem::path(root)
             : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    return source / "content" / "audio";
}

struct Expected {
    std::string name;
    bool song;   // stereo at -18 LUFS; otherwise a mono effect or note at -16 LUFS
    bool loops;  // played looped by the app, so its seam must not show
    double minSeconds = 0.1, maxSeconds = 3.0;
    bool note = false;    // an instrument note: sounds the moment it is tapped
    bool bright = false;  // a cymbal or hi-hat, bright by nature
    double lufs = 0;      // a loudness of its own; 0 for its kind's common one
};

constexpr int kInstruments = 9;
constexpr int kDrums = 7;  // the instrument whose notes are drums and cymbals
// The band's loops play up to five at once from one shared position: one length for all, and
// quieter than a song so that five together stay clear of the master limiter.
constexpr int kBandParts = 20;
constexpr double kBandLufs = -21.0;
constexpr std::size_t kBandFrames = 4 * 4 * 60 * 48000 / 100;  // four bars of 4/4 at 100 bpm

std::string BandName(int part) {
    return "music_mg_" + std::to_string(part);
}

std::string NoteName(int instrument, int note) {
    return "sound_ins_" + std::to_string(instrument) + "_" + std::to_string(note);
}

// Every clip the app asks for by name.
std::vector<Expected> AppClips() {
    std::vector<Expected> clips = {{"music_main_view", true, true, 0.1, 40.0}};
    // The song keyboard's songs are heard from wherever they have got to, over and over, so
    // each runs long enough not to come round again every few presses.
    for (int i = 1; i <= 6; ++i)
        clips.push_back({"music_music_" + std::to_string(i), true, true, 40.0, 90.0});
    for (int i = 1; i <= kBandParts; ++i)
        clips.push_back({BandName(i), true, true, 9.5, 9.7, false, false, kBandLufs});
    const char* effects[] = {"sound_touch",        "sound_egg_break",       "sound_egg_create",
                             "sound_hen",          "sound_bubble_break",    "sound_duck",
                             "sound_balloon_full", "sound_balloon_explode", "sound_fireworks_fire"};
    for (const char* e : effects)
        clips.push_back({e, false, false});
    for (const char* e : {"sound_balloon_add", "sound_balloon_fly", "sound_bubble"}) {
        clips.push_back({e, false, true});
    }
    for (int i = 1; i <= 3; ++i) {
        clips.push_back({"sound_chick_" + std::to_string(i), false, false});
        clips.push_back({"sound_fireworks_explode_" + std::to_string(i), false, false});
    }
    for (int i = 1; i <= 4; ++i)
        clips.push_back({"sound_bug_point_" + std::to_string(i), false, false});
    // Ten notes for each instrument of the instrument view; the drums' bright end is cymbals.
    for (int i = 1; i <= kInstruments; ++i) {
        for (int k = 1; k <= 10; ++k)
            clips.push_back({NoteName(i, k), false, false, 1.5, 2.5, true, i == kDrums && k > 5});
    }
    // The sound boards' ten sounds each: long enough to tell what they are, short enough that a
    // child pressing on hears the next.
    for (int b = 1; b <= 6; ++b)
        for (int k = 1; k <= 10; ++k)
            clips.push_back(
                {"sound_" + std::to_string(b) + "_" + std::to_string(k), false, false, 0.4, 2.5});
    return clips;
}

// The loudest of the first millisecond against the loudest of the clip.
double OnsetShare(const ClipProbe& clip) {
    float first = 0, all = 0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        all = std::max(all, std::fabs(clip.samples[i]));
        if (i < 48u * clip.channels) first = all;
    }
    return all > 0 ? first / all : 0;
}

void Build(const std::filesystem::path& content, const TempFolder& dir) {
    std::string error;
    ASSERT_TRUE(Assetc::BuildAudio(content, dir.path / "Audio", dir.path / "work", error)) << error;
}

void ExpectLevel(const ClipProbe::Levels& l, double seconds, const Expected& e) {
    EXPECT_LE(l.truePeak, -1.0);
    if (seconds < 0.4) {
        // Too short to gate: normalised by peak instead, to -3 dBTP, unless one block of it
        // would then be louder than the effects around it.
        EXPECT_LE(l.blockLufs, -15.0);
        EXPECT_TRUE(std::fabs(l.truePeak + 3.0) <= 1.0 || std::fabs(l.blockLufs + 16.0) <= 1.0)
            << l.truePeak << " dBTP, " << l.blockLufs << " LUFS in one block";
    } else {
        EXPECT_NEAR(l.lufs, e.lufs != 0 ? e.lufs : e.song ? -18.0 : -16.0, 1.0);
    }
}

void ExpectSeamless(const ClipProbe& clip) {
    const ClipProbe::Seam s = clip.MeasureSeam();
    EXPECT_TRUE(s.LooksSeamless());
    std::printf(
        "    seam: step %.5f (around %.5f, p99 %.5f), kink %.5f (around %.5f, p99 %.5f), rms 20 ms "
        "%.4f -> %.4f, 50 ms %.4f in [%.4f, %.4f]\n",
        s.jump, s.localStep, s.typicalStep, s.bend, s.localBend, s.typicalBend, s.rmsBefore,
        s.rmsAfter, s.seamRms, s.lowRms, s.highRms);
}

// A child plays the ten notes left to right: a pitched instrument climbs through C major (or
// its pentatonic part), each note in tune and above the one before; the drums run from the
// deepest drum to the brightest cymbal.
void ExpectInstrumentNotesRise(const std::filesystem::path& audio) {
    constexpr double kHalfSemitone = 1.0293;
    constexpr double kCMajor[] = {0, 2, 4, 5, 7, 9, 11};  // pitch classes
    for (int i = 1; i <= kInstruments; ++i) {
        const bool drums = i == kDrums;
        std::vector<double> measured;
        for (int k = 1; k <= 10; ++k) {
            SCOPED_TRACE(NoteName(i, k));
            ClipProbe clip;
            if (!ClipProbe::Load(audio / (NoteName(i, k) + ".ogg"), clip)) {
                ADD_FAILURE() << "missing or unreadable";
                return;
            }
            // Past the attack, where the pitch has settled.
            measured.push_back(drums ? clip.SpectralCentroid() : clip.FundamentalHz(0.15));
            if (k > 1) {
                EXPECT_GT(measured[k - 1], measured[k - 2] * (drums ? 1.05 : kHalfSemitone));
            }
            if (!drums) {
                const double midi = 69 + 12 * std::log2(measured.back() / 440);
                const double nearest = std::round(midi);
                EXPECT_LT(std::fabs(midi - nearest), 0.35) << "out of tune: " << midi;
                const double pitchClass = std::fmod(nearest, 12.0);
                EXPECT_NE(std::find(std::begin(kCMajor), std::end(kCMajor), pitchClass),
                          std::end(kCMajor))
                    << "not in C major: " << midi;
            }
        }
        std::printf("    instrument %d %s:", i, drums ? "centroid Hz" : "pitch Hz");
        for (double m : measured)
            std::printf(" %.1f", m);
        std::printf("\n");
    }
}

// Any of the band's parts may play with any others from the same position, so they must come
// round together and stand at one loudness: none drowns the rest.
void ExpectBandPlaysInStep(const std::filesystem::path& audio) {
    double quietest = 0, loudest = -100;
    for (int i = 1; i <= kBandParts; ++i) {
        SCOPED_TRACE(BandName(i));
        ClipProbe clip;
        if (!ClipProbe::Load(audio / (BandName(i) + ".ogg"), clip)) {
            ADD_FAILURE() << "missing or unreadable";
            continue;
        }
        EXPECT_EQ(clip.Frames(), kBandFrames);
        const double lufs = clip.MeasureLevels().lufs;
        quietest = std::min(quietest, lufs);
        loudest = std::max(loudest, lufs);
    }
    std::printf("    band loops: %.2f to %.2f LUFS\n", quietest, loudest);
    EXPECT_LE(loudest - quietest, 0.6);
}

TEST(AudioBuild, EveryAppClipMeetsTheSoundGuide) {
    TempFolder dir;
    Build(ContentAudio(), dir);
    // Set PLINKY_AUDIO_PICTURES to a folder to get a spectrogram of every clip to look at.
    const char* pictures = std::getenv("PLINKY_AUDIO_PICTURES");
    for (const Expected& e : AppClips()) {
        SCOPED_TRACE(e.name);
        ClipProbe clip;
        if (!ClipProbe::Load(dir.path / "Audio" / (e.name + ".ogg"), clip)) {
            ADD_FAILURE() << "missing or unreadable";
            continue;
        }
        EXPECT_EQ(clip.rate, 48000);
        EXPECT_EQ(clip.channels, e.song ? 2 : 1);
        EXPECT_GE(clip.Seconds(), e.minSeconds);
        EXPECT_LE(clip.Seconds(), e.maxSeconds);
        const ClipProbe::Levels levels = clip.MeasureLevels();
        ExpectLevel(levels, clip.Seconds(), e);
        const double highs = clip.EnergyAbove(8000);
        if (!e.song) {
            // Effects and notes are soft: almost nothing above 8 kHz. An effect does not click
            // as a one-shot starts (a loop's start carries on from its end); a note starts
            // at once, with no silence between the tap and the sound.
            if (!e.bright) {
                EXPECT_LT(highs, 0.01);
            }
            if (e.note) {
                EXPECT_LE(clip.OnsetSeconds(), 0.001);
            } else if (!e.loops) {
                EXPECT_LT(OnsetShare(clip), 0.3);
            }
        }
        std::printf("%-26s %5.2f s  %d ch  %6.1f LUFS  block %6.1f LUFS  %5.1f dBTP  >8k %.4f%%\n",
                    e.name.c_str(), clip.Seconds(), clip.channels, levels.lufs, levels.blockLufs,
                    levels.truePeak, 100 * highs);
        if (e.loops) {
            ExpectSeamless(clip);
        }
        if (pictures) clip.WriteSpectrogram(std::filesystem::path(pictures) / (e.name + ".png"));
    }
    ExpectInstrumentNotesRise(dir.path / "Audio");
    ExpectBandPlaysInStep(dir.path / "Audio");
}

// Upward zero crossings per second between `from` and `to`: the pitch of a clip whose
// fundamental outweighs its overtones.
double PitchOf(const Assetc::Pcm& pcm, double from, double to) {
    const auto a = static_cast<std::size_t>(from * Assetc::Pcm::kSampleRate);
    const auto b =
        std::min(pcm.samples.size(), static_cast<std::size_t>(to * Assetc::Pcm::kSampleRate));
    int ups = 0;
    for (std::size_t i = a + 1; i < b; ++i) {
        if (pcm.samples[i - 1] < 0 && pcm.samples[i] >= 0) ++ups;
    }
    return ups / (to - from);
}

const Assetc::Recipe* RecipeNamed(const std::string& name) {
    const auto& all = Assetc::Recipes::All();
    const auto it = std::find_if(all.begin(), all.end(),
                                 [&](const Assetc::Recipe& r) { return r.name == name; });
    return it == all.end() ? nullptr : &*it;
}

// The strongest frequency between `lo` and `hi` Hz over a stretch of the clip, to 5 Hz: the
// pitch of a tone that stands above the noise around it.
double PeakHz(const Assetc::Pcm& pcm, double from, double to, double lo, double hi) {
    const auto a = static_cast<std::size_t>(from * Assetc::Pcm::kSampleRate);
    const auto b =
        std::min(pcm.samples.size(), static_cast<std::size_t>(to * Assetc::Pcm::kSampleRate));
    double best = 0, bestHz = 0;
    for (double hz = lo; hz <= hi; hz += 5) {
        double re = 0, im = 0;
        for (std::size_t i = a; i < b; ++i) {
            const double x = static_cast<double>(i - a) / static_cast<double>(b - a);
            const double w = (0.5 - 0.5 * std::cos(2 * std::numbers::pi * x)) * pcm.samples[i];
            const double angle = 2 * std::numbers::pi * hz * i / Assetc::Pcm::kSampleRate;
            re += w * std::cos(angle);
            im += w * std::sin(angle);
        }
        if (re * re + im * im > best) {
            best = re * re + im * im;
            bestHz = hz;
        }
    }
    return bestHz;
}

// A balloon swells for 1.44 s under a finger and then sounds full; let go half full it whizzes
// for one to two seconds; tapped full it pops.
TEST(AudioBuild, TheBalloonSoundsFitWhatTheBalloonDoes) {
    struct Case {
        const char* name;
        bool loops;
        double minSeconds, maxSeconds;  // of one loop, or of the whole one-shot
    };
    const Case cases[] = {
        // Longer than the swell, so the squeak never starts over while one balloon fills.
        {"sound_balloon_add", true, 1.44, 2.0},
        {"sound_balloon_fly", true, 0.5, 1.8},
        {"sound_balloon_full", false, 0.2, 0.6},
        {"sound_balloon_explode", false, 0.1, 0.35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Assetc::Recipe* recipe = RecipeNamed(c.name);
        ASSERT_NE(recipe, nullptr);
        EXPECT_EQ(recipe->seam != Assetc::LoopSeam::None, c.loops);
        const double seconds = c.loops ? recipe->loopSeconds : recipe->render().Seconds();
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
    }

    // The squeak climbs all through the swell, each stretch clearly higher than the one before.
    const Assetc::Pcm add = RecipeNamed("sound_balloon_add")->render();
    double last = 0;
    for (double at : {0.05, 0.35, 0.65, 0.95, 1.25}) {
        const double hz = PeakHz(add, at, at + 0.18, 200, 1500);
        std::printf("    swell at %.2f s: %.0f Hz\n", at, hz);
        EXPECT_GT(hz, last * 1.1) << "at " << at << " s";
        last = hz;
    }
}

TEST(AudioBuild, TheSplashChimeRisesNoteByNoteThroughOneOctave) {
    std::vector<double> pitches;
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "sound_bug_point_" + std::to_string(i);
        SCOPED_TRACE(name);
        const Assetc::Recipe* recipe = RecipeNamed(name);
        ASSERT_NE(recipe, nullptr);
        const Assetc::Pcm pcm = recipe->render();
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_GE(pcm.Seconds(), 0.6);
        EXPECT_LE(pcm.Seconds(), 1.0);
        pitches.push_back(PitchOf(pcm, 0.05, 0.45));
        std::printf("    %s: %.0f Hz\n", name.c_str(), pitches.back());
        if (i > 1) {
            // Each note a clear step above the last: at least a minor third.
            EXPECT_GT(pitches[i - 1], pitches[i - 2] * 1.15);
        }
    }
    // A chord spread over one octave, not a run up the keyboard.
    EXPECT_LE(pitches.back(), pitches.front() * 2.02);
}

TEST(AudioBuild, BuildingTwiceGivesTheSameBytes) {
    TempFolder first, second;
    Build(ContentAudio(), first);
    Build(ContentAudio(), second);
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(first.path / "Audio")) {
        const auto name = entry.path().filename();
        SCOPED_TRACE(name.string());
        const auto other = second.path / "Audio" / name;
        ASSERT_TRUE(std::filesystem::exists(other));
        EXPECT_TRUE(ReadFile(entry.path().string()) == ReadFile(other.string()));
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(AppClips().size()));
}

}  // namespace

namespace {

const char* kDing =
    "name ding\nkind note\ntempo 120\n"
    "track bell\nprogram 9\nchannel 0\n"
    "0 1 C5 100\n";

const char* kGroove =
    "name groove\nkind loop\ntempo 100\nbars 2\n"
    "track bass\nprogram 33\nchannel 2\n"
    "0 1 C3 90\n2 1 G2 80\n4 1 A2 90\n6 1.9 F2 80\n"
    "track drums\nprogram 0\nchannel 9\n"
    "0 0.5 36 70\n1 0.5 38 50\n"
    "repeat 4 2\n";

// A harp string rings for seconds; this list stops it at 0.8 s. It starts late, on beat 1.
const char* kPluck =
    "name pluck\nkind note\ncut 0.8\ntempo 120\n"
    "track harp\nprogram 46\nchannel 0\n"
    "0.5 1 C5 100\n";

TEST(AudioBuild, NotesAreMonoWithTheirReleaseAndLoopsAreStereoBarsLong) {
    TempFolder content, out;
    WriteFile(content / "ding.notes", kDing);
    WriteFile(content / "pluck.notes", kPluck);
    WriteFile(content / "groove.notes", kGroove);
    WriteFile(content / "README.md", "not a note list: ignored\n");
    Build(content.path, out);

    ClipProbe ding, groove;
    ASSERT_TRUE(ClipProbe::Load(out.path / "Audio" / "ding.ogg", ding));
    ASSERT_TRUE(ClipProbe::Load(out.path / "Audio" / "groove.ogg", groove));
    EXPECT_EQ(ding.channels, 1);
    EXPECT_GT(ding.Seconds(), 1.0);  // the note is half a second; the bell rings on
    EXPECT_LT(ding.Seconds(), 7.0);
    ExpectLevel(ding.MeasureLevels(), ding.Seconds(), {"ding", false, false});

    // Cut where its list says, faded rather than stopped, and with the silence before the
    // pluck gone: a tap sounds at once.
    ClipProbe pluck;
    ASSERT_TRUE(ClipProbe::Load(out.path / "Audio" / "pluck.ogg", pluck));
    EXPECT_NEAR(pluck.Seconds(), 0.8, 0.01);
    EXPECT_LE(pluck.OnsetSeconds(), 0.001);
    const auto rms = [&](double from, double to) {
        double sum = 0;
        const auto a = static_cast<std::size_t>(from * pluck.rate);
        const auto b = static_cast<std::size_t>(to * pluck.rate);
        for (std::size_t i = a; i < b; ++i)
            sum += pluck.samples[i] * pluck.samples[i];
        return std::sqrt(sum / static_cast<double>(b - a));
    };
    EXPECT_LT(rms(0.78, 0.8), 0.05 * rms(0.2, 0.3));
    ExpectLevel(pluck.MeasureLevels(), pluck.Seconds(), {"pluck", false, false});

    EXPECT_EQ(groove.channels, 2);
    EXPECT_EQ(groove.Frames(), 2u * 4 * 60 * 48000 / 100);  // exactly two bars at 100 bpm
    ExpectLevel(groove.MeasureLevels(), groove.Seconds(), {"groove", true, true});
    ExpectSeamless(groove);
    EXPECT_TRUE(std::filesystem::exists(out.path / "work" / "groove.wav"));

    // The same loop with a loudness of its own comes out at that loudness, still seamless.
    TempFolder quietContent, quietOut;
    std::string quiet = kGroove;
    quiet.replace(quiet.find("name groove"), 11, "name hush\nloudness -24");
    WriteFile(quietContent / "hush.notes", quiet);
    Build(quietContent.path, quietOut);
    ClipProbe hush;
    ASSERT_TRUE(ClipProbe::Load(quietOut.path / "Audio" / "hush.ogg", hush));
    EXPECT_EQ(hush.Frames(), groove.Frames());
    EXPECT_NEAR(hush.MeasureLevels().lufs, -24.0, 0.3);
    ExpectSeamless(hush);
}

TEST(AudioBuild, BrokenSourcesFailNamingTheFileAndWriteNothing) {
    struct Case {
        const char* file;
        std::string text;
        std::string reason;  // the error must contain this
    };
    const Case cases[] = {
        {"groove.notes", std::string(kGroove) + "0 1 X9 80\n", "groove.notes:18: bad pitch"},
        {"ding.notes", "name ding\nkind note\ntempo 120\n", "ding.notes: no track"},
        {"sound_touch.notes", "name sound_touch\nkind note\ntempo 120\ntrack a\n0 1 C4 80\n",
         "sound_touch.notes: clip 'sound_touch' is already made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder content, out;
        WriteFile(content / "ding.notes", kDing);  // a good list beside the broken one
        WriteFile(content / c.file, c.text);
        std::string error;
        EXPECT_FALSE(
            Assetc::BuildAudio(content.path, out.path / "Audio", out.path / "work", error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(out.path / "Audio"));
    }
    TempFolder out;
    std::string error;
    EXPECT_FALSE(
        Assetc::BuildAudio(out.path / "missing", out.path / "Audio", out.path / "work", error));
    EXPECT_NE(error.find("missing: not a folder"), std::string::npos) << error;
}

}  // namespace
