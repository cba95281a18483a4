/*
 * Checks how BuiltinResources turns a resource name into a decoded AudioClip, and how it reports
 * what it cannot load. Each test points the loader's root at a temp folder, fills it with Ogg data
 * encoded on the spot or with deliberately bad files, and loads by names without extension.
 * Failures are split in two: a missing or undecodable file gives null without logging, while a
 * malformed name is logged once. The overload taking an error string returns the reason instead
 * and logs nothing in either case.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/assets/BuiltinResources.h"
#include "render/LogCapture.h"
#include "support/OggTestEncoder.h"

using Engine::BuiltinResources;
namespace fs = std::filesystem;

namespace {

// Interleaved samples of a sine with a peak of 0.3, the same in all channels: frames * channels
// values in all.
std::vector<float> Tone(int channels, int rate, int frames) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(
                0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 523.25 * i / rate)));
    return samples;
}

// A data folder of its own for each test, removed afterwards.
class BuiltinResourcesTest : public ::testing::Test {
  protected:
    // The process id and the test name together keep the folder apart from those of other tests,
    // also when several test processes run at once.
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("plinky-res-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Resources" / "Audio");
        BuiltinResources::SetRoot(root_.string());
    }
    // The root is shared by the whole process, so it is changed before the folder is removed and
    // does not go on naming a deleted one.
    void TearDown() override {
        BuiltinResources::SetRoot("");
        fs::remove_all(root_);
    }

    // Takes paths relative to the root and not to Resources, which lets a test place a file
    // outside the resource folder. Parent folders are made as needed.
    void Put(const fs::path& relative, const std::vector<std::uint8_t>& bytes) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream out(root_ / relative, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    fs::path root_;
    // A quarter of a second, 12000 frames at 48000 a second, encoded again for each test because
    // every test gets a fixture of its own.
    const std::vector<std::uint8_t> mono_ = OggTestEncoder::Encode(Tone(1, 48000, 12000), 1, 48000);
};

}  // namespace

TEST_F(BuiltinResourcesTest, LoadsMonoClipNamedAfterItsLastSegment) {
    Put("Resources/Audio/sound_touch.ogg", mono_);
    // The dot before v2 belongs to the name. The loader must add .ogg to it and must not take
    // ".v2" for an extension to strip or replace.
    Put("Resources/Audio/Sub/deep-clip.v2.ogg", mono_);
    LogCapture log;

    const auto clip = BuiltinResources::LoadAudioClip("Audio/sound_touch");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "sound_touch");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frames(), 12000u);

    const auto deep = BuiltinResources::LoadAudioClip("Audio/Sub/deep-clip.v2");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->name(), "deep-clip.v2");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(BuiltinResourcesTest, StereoAt44100ArrivesAtTheMixerRate) {
    Put("Resources/Audio/song.ogg", OggTestEncoder::Encode(Tone(2, 44100, 30000), 2, 44100));
    const auto clip = BuiltinResources::LoadAudioClip("Audio/song");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frames(), 32653u);  // round(30000 * 48000 / 44100) = round(32653.06)
}

// None of these is the caller's to log twice: each gives null and no line from here.
TEST_F(BuiltinResourcesTest, MissingOrUndecodableFilesGiveNullQuietly) {
    // A stream encoded from no samples at all: it is the lack of sound that makes this load give
    // null, not damage to the file.
    const auto empty = OggTestEncoder::Encode({}, 1, 48000);
    Put("Resources/Audio/silent.ogg", empty);
    Put("Resources/Audio/wave.ogg", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    Put("Resources/Audio/empty.ogg", {});
    // Cuts from the first byte up to just before the last. Losing a single byte at the end is
    // enough for null; a shortened clip is never returned.
    const std::size_t cuts[] = {1, 20, 40, 100, mono_.size() / 2, mono_.size() - 1};
    for (std::size_t cut : cuts)
        Put("Resources/Audio/cut" + std::to_string(cut) + ".ogg",
            {mono_.begin(), mono_.begin() + static_cast<long>(cut)});
    // A folder with the name of a clip file, so a check for mere existence would not be enough.
    fs::create_directories(root_ / "Resources" / "Audio" / "folder.ogg");
    LogCapture log;

    std::vector<std::string> paths = {"Audio/nothing_here", "Nowhere/sound", "Audio/silent",
                                      "Audio/wave",         "Audio/empty",   "Audio/folder"};
    for (std::size_t cut : cuts)
        paths.push_back("Audio/cut" + std::to_string(cut));
    for (const std::string& path : paths)
        EXPECT_EQ(BuiltinResources::LoadAudioClip(path), nullptr) << path;
    // The capture spans all the loads above, so one line from any of them fails the test.
    EXPECT_TRUE(log.lines.empty());
}

// Off the main thread nothing may log, so the reason comes back instead, naming the file.
TEST_F(BuiltinResourcesTest, EachFailureGivesItsReasonWithoutALogLine) {
    Put("Resources/Audio/wave.ogg", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    Put("Resources/Audio/cut.ogg", {mono_.begin(), mono_.begin() + 100});
    fs::create_directories(root_ / "Resources" / "Audio" / "folder.ogg");
    // A FIFO would block a reader waiting for a writer; it must be refused without opening it.
    const fs::path fifo = root_ / "Resources" / "Audio" / "fifo.ogg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Put("Resources/Audio/ok.ogg", mono_);
    const std::string audio = (root_ / "Resources" / "Audio").string() + "/";
    // Each reason starts with the full path of the file, except for a rejected name, which never
    // becomes a path and is quoted as given, with control characters escaped: a line feed shows as
    // \x0A.
    const struct {
        const char* path;
        std::string expected;
    } cases[] = {
        {"Audio/nothing_here", audio + "nothing_here.ogg does not exist"},
        {"Audio/wave", audio + "wave.ogg: not an Ogg stream"},
        {"Audio/cut", audio + "cut.ogg: cut short at byte "},
        {"Audio/folder", audio + "folder.ogg is not a regular file"},
        {"Audio/fifo", audio + "fifo.ogg is not a regular file"},
        {"Audio/../ok", "rejected resource path \"Audio/../ok\""},
        {"Audio/ok\n", "rejected resource path \"Audio/ok\\x0A\""},
    };
    LogCapture log;
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(BuiltinResources::LoadAudioClip(c.path, error), nullptr) << c.path;
        // Finding the text at position 0 makes this a prefix test, needed because the message for
        // a cut file goes on with a byte offset that is not fixed here.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.path << ": \"" << error << "\"";
    }
    // Filled beforehand to show that a successful load clears the reason left by an earlier
    // failure.
    std::string error = "stale";
    EXPECT_NE(BuiltinResources::LoadAudioClip("Audio/ok", error), nullptr);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(log.lines.empty());
}

// Resource paths are names, not file-system paths; several of these would reach a real file if
// they were used as one.
TEST_F(BuiltinResourcesTest, PathsThatAreNotPlainNamesAreRejectedWithOneLine) {
    // Real files behind the bad names: "../outside", taken as a path from Resources, leads to
    // outside.ogg, and "Audio/a b" to a file whose name has a space. A null result thus shows that
    // the name was refused, not that nothing was found.
    Put("Resources/Audio/ok.ogg", mono_);
    Put("outside.ogg", mono_);
    Put("Resources/Audio/a b.ogg", mono_);
    const std::string absolute = (root_ / "Resources" / "Audio" / "ok").string();
    // The name with an embedded null is built with its length, 8 + 1 + 1 = 10; from the literal
    // alone the string would end at "Audio/ok" and be valid.
    const std::string paths[] = {
        "",
        "/Audio/ok",
        absolute,
        "../outside",
        "Audio/../../outside",
        "Audio/..",
        "Audio/x..y",
        "Audio\\ok",
        "Audio//ok",
        "Audio/",
        "/",
        "Audio/a b",
        "Audio/ok\n",
        std::string("Audio/ok\0x", 10),
        "Audio/\xC3\xA9t\xC3\xA9",
        "Audio/ok?",
        "C:Audio/ok",
        "~/ok",
    };
    for (const std::string& path : paths) {
        // A new capture for each name, so that one rejection logging twice cannot hide another
        // logging nothing.
        LogCapture log;
        EXPECT_EQ(BuiltinResources::LoadAudioClip(path), nullptr) << "\"" << path << "\"";
        EXPECT_EQ(log.lines.size(), 1u) << "\"" << path << "\"";
        // Shown escaped, so a path cannot split the line.
        for (const std::string& line : log.lines)
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    // The counter-check: the same file loads under its plain name, so the rejections above are due
    // to the names.
    EXPECT_NE(BuiltinResources::LoadAudioClip("Audio/ok"), nullptr);
}

// Single dots are accepted, even at the start of a segment, in contrast to the double dots refused
// above.
TEST_F(BuiltinResourcesTest, ValidPathsUseOnlyPlainSegments) {
    for (const char* path : {"Audio/sound_touch", "a", "A-Z/0_9/x.y-z", "Audio/.hidden"})
        EXPECT_TRUE(BuiltinResources::IsValidPath(path)) << path;
}
