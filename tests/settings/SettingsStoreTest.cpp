/*
 * Exercises SettingsStore against real files: round trips, type mismatches, unreadable or refused
 * files, failed saves and processes killed in the middle of a save. Most tests follow one path:
 * put something at FilePath(), open a store on it, change a value, then compare three views, which
 * are the store's memory, the bytes on disk and a second store opened on the same path. The number
 * of captured log lines is part of the contract, so tests that reuse the log clear it between
 * cases.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/SettingsStore.h"
#include "settings/TempFolder.h"
#include "support/TestEngine.h"

using Engine::SettingsStore;
using TestSupport::LogCapture;
namespace fs = std::filesystem;

namespace {

// The framework builds a new fixture object for each test, so every test starts with an empty
// folder and no captured lines; the exact line counts below depend on that.
class SettingsStoreTest : public ::testing::Test {
  protected:
    std::string FilePath() const { return folder / "settings.json"; }

    // Every file in the folder other than the settings file, e.g. leftover temporary files.
    std::vector<std::string> StrayFiles() const {
        std::vector<std::string> stray;
        // Looks at the top level only and counts folders as well as files, so a folder made by a
        // test shows up as a stray too.
        for (const auto& entry : fs::directory_iterator(folder.path))
            if (entry.path().filename() != "settings.json") stray.push_back(entry.path());
        return stray;
    }

    TempFolder folder;
    LogCapture log;
};

}  // namespace

TEST_F(SettingsStoreTest, ValuesSurviveAReopenAndMissingFoldersAreMade) {
    // Folders that do not exist yet are made by the first save; a missing file is no error.
    const std::string path = folder / "a/b/settings.json";
    using namespace std::string_literals;
    // The s suffix takes the length from the literal, so the text after \0 is kept. Converted from
    // a plain const char*, the string would end at the NUL.
    const std::string awkward = "quote \" slash \\ newline \n nul \0 end"s;
    {
        SettingsStore store(path);
        EXPECT_FALSE(store.HasKey("volume"));
        EXPECT_TRUE(store.SetInt("min", std::numeric_limits<int>::min()));
        EXPECT_TRUE(store.SetInt("max", std::numeric_limits<int>::max()));
        EXPECT_TRUE(store.SetInt("zero", 0));
        EXPECT_TRUE(store.SetFloat("volume", 0.1f));
        // Has to be written as 2.0 and not 2: GetFloat gives the default for a JSON integer, as
        // the case table in the next test shows.
        EXPECT_TRUE(store.SetFloat("whole", 2.0f));
        EXPECT_TRUE(store.SetFloat("tiny", -1e-30f));
        EXPECT_TRUE(store.SetString("name", "Lüttje 🎵"));
        EXPECT_TRUE(store.SetString("awkward", awkward));
        EXPECT_TRUE(store.SetString("empty", ""));
        EXPECT_TRUE(store.SetInt("gone", 7));
        EXPECT_TRUE(store.DeleteKey("gone"));
        EXPECT_TRUE(store.SetInt("replaced", 1));
        EXPECT_TRUE(store.SetString("replaced", "now a string"));
    }
    SettingsStore reopened(path);
    EXPECT_EQ(reopened.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(reopened.GetInt("max"), std::numeric_limits<int>::max());
    // HasKey and a default other than 0 tell a stored zero from an absent key; the empty string
    // below is checked the same way.
    EXPECT_TRUE(reopened.HasKey("zero"));
    EXPECT_EQ(reopened.GetInt("zero", 5), 0);
    EXPECT_EQ(reopened.GetFloat("volume"), 0.1f);
    EXPECT_EQ(reopened.GetFloat("whole"), 2.0f);
    EXPECT_EQ(reopened.GetFloat("tiny"), -1e-30f);
    EXPECT_EQ(reopened.GetString("name"), "Lüttje 🎵");
    EXPECT_EQ(reopened.GetString("awkward"), awkward);
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_EQ(reopened.GetString("empty", "x"), "");
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_EQ(reopened.GetString("replaced"), "now a string");
    // A key holds one value of one type. The string took the place of the integer 1, so the
    // integer reader falls back to -1.
    EXPECT_EQ(reopened.GetInt("replaced", -1), -1);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().message;
    // The file is plain JSON that other tools can read.
    auto json = nlohmann::json::parse(ReadFile(path));
    EXPECT_EQ(json["max"], std::numeric_limits<int>::max());
    EXPECT_EQ(json["name"], "Lüttje 🎵");
}

TEST_F(SettingsStoreTest, AbsentKeysAndOtherTypesReadAsTheDefault) {
    // 99999999999 is beyond the int maximum of 2147483647 and 1e300 is beyond the float range.
    // Both must read as the default, not as a wrapped or infinite value.
    WriteFile(FilePath(), R"({"int": 3, "float": 2.0, "string": "7", "flag": true,
        "list": [1], "null": null, "huge": 99999999999, "tooSmall": -99999999999,
        "farTooBig": 1e300})");
    SettingsStore store(FilePath());
    // What each typed reader should find under the key. There is no conversion between types: 3 is
    // readable only as an int, 2.0 only as a float and "7" only as a string.
    struct Case {
        const char* key;
        std::optional<int> asInt;
        std::optional<float> asFloat;
        std::optional<std::string> asString;
    };
    // nullopt: the reader's default comes back.
    const Case cases[] = {
        {"absent", {}, {}, {}},    {"int", 3, {}, {}},   {"float", {}, 2.0f, {}},
        {"string", {}, {}, "7"},   {"flag", {}, {}, {}}, {"list", {}, {}, {}},
        {"null", {}, {}, {}},      {"huge", {}, {}, {}}, {"tooSmall", {}, {}, {}},
        {"farTooBig", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key), c.asInt.value_or(0));
        // A second call with another default shows that the value really is the default. "huge"
        // must give 0 above and -4 here, which a conversion that happened to yield 0 could not do.
        EXPECT_EQ(store.GetInt(c.key, -4), c.asInt.value_or(-4));
        EXPECT_EQ(store.GetFloat(c.key), c.asFloat.value_or(0.0f));
        EXPECT_EQ(store.GetFloat(c.key, 0.5f), c.asFloat.value_or(0.5f));
        EXPECT_EQ(store.GetString(c.key), c.asString.value_or(""));
        EXPECT_EQ(store.GetString(c.key, "dflt"), c.asString.value_or("dflt"));
        // HasKey reports presence, not readability, so it is true even for null and for values no
        // reader accepts.
        EXPECT_EQ(store.HasKey(c.key), std::string(c.key) != "absent");
    }
    // Entries this store cannot read are still kept when it saves.
    ASSERT_TRUE(store.SetInt("new", 1));
    auto json = nlohmann::json::parse(ReadFile(FilePath()));
    EXPECT_EQ(json["list"], nlohmann::json::array({1}));
    EXPECT_EQ(json["flag"], true);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SettingsStoreTest, CorruptFileReadsAsEmptyWithOneLineUntilASaveReplacesIt) {
    // Covers text that is not JSON, valid JSON whose root is not an object, and an object cut
    // short. An empty file counts as corrupt, while a missing one does not. The last entry has a
    // readable volume of 0.5 before the cut, yet the reads below must find nothing: no part of a
    // broken file is salvaged.
    const char* corrupt[] = {
        "not json at all", "", "[1, 2]", "42", "\"text\"", "{\"volume\": 0.5, \"name\": \"trunc"};
    for (const char* text : corrupt) {
        SCOPED_TRACE(text);
        log.lines.clear();
        WriteFile(FilePath(), text);
        SettingsStore store(FilePath());
        EXPECT_FALSE(store.HasKey("volume"));
        EXPECT_EQ(store.GetFloat("volume", 1.0f), 1.0f);
        // ASSERT, because the next check indexes lines[0].
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].message.find(FilePath()), std::string::npos) << log.lines[0].message;
        EXPECT_EQ(ReadFile(FilePath()), text) << "left in place until a save";

        ASSERT_TRUE(store.SetInt("level", 2));
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(nlohmann::json::parse(ReadFile(FilePath())), nlohmann::json({{"level", 2}}));
        EXPECT_EQ(SettingsStore(FilePath()).GetInt("level"), 2);
        // The count is still 1 after the save and the reopen, so the replaced file loads without
        // complaint.
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST_F(SettingsStoreTest, FolderThatCannotBeMadeKeepsValuesInMemoryWithOneLine) {
    // A regular file where the folder should be: mkdir fails even for root.
    const std::string blocker = folder / "blocked";
    WriteFile(blocker, "in the way");
    const std::string path = blocker + "/plinky/settings.json";
    SettingsStore store(path);
    // Opening under a blocked path is silent, like opening a missing file. The trouble is reported
    // by the first save.
    EXPECT_TRUE(log.lines.empty());

    // A false result means the value was not saved, not that it was dropped: the store keeps it
    // and serves it to later reads.
    EXPECT_FALSE(store.SetInt("level", 3));
    EXPECT_FALSE(store.SetString("name", "Ada"));
    EXPECT_FALSE(store.DeleteKey("level"));
    EXPECT_FALSE(store.SetInt("level", 4));
    ASSERT_EQ(log.lines.size(), 1u) << "one line for a run of failures";
    EXPECT_NE(log.lines[0].message.find(blocker), std::string::npos) << log.lines[0].message;
    EXPECT_EQ(store.GetInt("level"), 4);
    EXPECT_EQ(store.GetString("name"), "Ada");

    // Once the way is clear, the next save writes everything held in memory.
    fs::remove(blocker);
    // This one call also writes level 4 and name "Ada", which failed to save earlier. Its success
    // ends the run of failures, so the next failure is logged again.
    EXPECT_TRUE(store.SetFloat("volume", 0.25f));
    SettingsStore reopened(path);
    EXPECT_EQ(reopened.GetInt("level"), 4);
    EXPECT_EQ(reopened.GetString("name"), "Ada");
    EXPECT_EQ(reopened.GetFloat("volume"), 0.25f);

    // A later failure is worth a new line.
    fs::remove_all(blocker);
    WriteFile(blocker, "in the way again");
    EXPECT_FALSE(store.SetInt("level", 5));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(SettingsStoreTest, FailedWritesLeaveTheOldFileAndNoTemporaryFiles) {
    {
        SettingsStore store(FilePath());
        ASSERT_TRUE(store.SetInt("level", 1));
    }
    const std::string before = ReadFile(FilePath());

    // Fails after the temporary file is complete, just before it would replace the old one.
    SettingsStore store(FilePath());
    // A hook that returns false makes the save fail at that point, which lets the test see the
    // clean-up of a finished temporary file.
    store.SetBeforeRenameHookForTests([] { return false; });
    EXPECT_FALSE(store.SetInt("level", 2));
    // Memory and disk now differ on purpose: the store answers 2 while the file still holds level
    // 1.
    EXPECT_EQ(store.GetInt("level"), 2);
    EXPECT_EQ(ReadFile(FilePath()), before);
    EXPECT_TRUE(StrayFiles().empty());
    EXPECT_EQ(log.lines.size(), 1u);

    // The settings path is a folder: refused (one line saying so) and never written over.
    const std::string folderPath = folder / "taken";
    fs::create_directories(folderPath + "/inside");
    // The failed save above left one line, which would spoil the count for the next store.
    log.lines.clear();
    SettingsStore blocked(folderPath);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].message.find("is a folder"), std::string::npos);
    EXPECT_FALSE(blocked.SetInt("level", 3));
    EXPECT_EQ(blocked.GetInt("level"), 3);
    // The line from opening covers the refused save too, so SetInt adds none.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(fs::is_directory(folderPath + "/inside"));
    // The folder itself counts as a stray, so finding exactly this entry means the refused save
    // left nothing beside it.
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{folderPath});
}

// A FIFO in place of the file must not hold start-up waiting for a writer, and is never
// replaced: it is not a file the store could read.
TEST_F(SettingsStoreTest, AFifoIsRefusedWithoutBlockingAndLeftInPlace) {
    ASSERT_EQ(mkfifo(FilePath().c_str(), 0600), 0);
    // Opened on another thread so that a blocked open shows up as a timeout. The future from
    // std::async waits for its thread when destroyed, so giving up without releasing the open
    // would hang the test.
    auto opening = std::async(std::launch::async, [&] { return SettingsStore(FilePath()); });
    if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "opening the store blocked on the FIFO";
        // A writer that comes and goes lets the blocked open return, so the test can end.
        close(open(FilePath().c_str(), O_WRONLY));
    }
    SettingsStore store = opening.get();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].message.find(FilePath() + " is a FIFO, not a regular file"),
              std::string::npos)
        << log.lines[0].message;
    EXPECT_FALSE(store.SetInt("level", 2));
    EXPECT_EQ(store.GetInt("level"), 2);
    EXPECT_EQ(log.lines.size(), 1u);
    struct stat st {};
    // lstat does not follow links, so this looks at the entry itself and not at something it might
    // point to.
    ASSERT_EQ(lstat(FilePath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(StrayFiles().empty());
}

// Settings are flat pairs, so nesting beyond a few levels is refused at load: the writer would
// otherwise recurse through every level on the next save, and a deep enough file overflows the
// stack. The refused file is left as it was.
TEST_F(SettingsStoreTest, NestingDeeperThanSettingsNeedIsRefusedAndTheFileKept) {
    // The root object is one level and the arrays are the rest: nested(3) gives "deep": [[]].
    // nested(1) would leave "deep" without a value, which is not valid JSON, so the one-level case
    // below has its own text.
    auto nested = [](int levels) {  // levels of containers, the root object counted
        return "{\"volume\": 0.5, \"deep\": " + std::string(levels - 1, '[') +
               std::string(levels - 1, ']') + "}";
    };
    // Tests both sides of the limit, then 1 << 20, which is 1048576 levels.
    const struct {
        int levels;
        bool refused;
    } cases[] = {{1, false},
                 {SettingsStore::kMaxNesting, false},
                 {SettingsStore::kMaxNesting + 1, true},
                 {1 << 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        log.lines.clear();
        const std::string text = c.levels == 1 ? "{\"volume\": 0.5}" : nested(c.levels);
        WriteFile(FilePath(), text);
        SettingsStore store(FilePath());
        EXPECT_EQ(store.HasKey("volume"), !c.refused);
        EXPECT_EQ(store.SetInt("level", 2), !c.refused);  // the save that used to overflow
        // Holds in the refused cases too: the value stays in memory although the file may not be
        // written.
        EXPECT_EQ(store.GetInt("level"), 2);
        if (!c.refused) {
            EXPECT_TRUE(log.lines.empty());
            // The volume loaded from the file must survive the save that added level.
            EXPECT_EQ(SettingsStore(FilePath()).GetFloat("volume"), 0.5f);
            continue;
        }
        EXPECT_EQ(log.lines.size(), 1u);
        // The expected text has the 8 written out, so a change to kMaxNesting needs a look here as
        // well.
        for (const auto& line : log.lines)
            EXPECT_NE(line.message.find(FilePath() + " nests deeper than 8 levels"),
                      std::string::npos)
                << line.message;
        EXPECT_EQ(ReadFile(FilePath()), text);
        EXPECT_TRUE(StrayFiles().empty());
    }
}

TEST_F(SettingsStoreTest, ValuesJsonCannotHoldAreRefusedAndDoNotBlockLaterSaves) {
    SettingsStore store(FilePath());
    // The bytes 0xff and 0xfe never occur in valid UTF-8, and JSON text must be valid Unicode.
    // Below they are tried both as a value and as a key.
    const std::string badUtf8 = "\xff\xfe";
    EXPECT_FALSE(store.SetFloat("nan", std::nanf("")));
    EXPECT_FALSE(store.SetFloat("inf", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(store.SetString("bad", badUtf8));
    EXPECT_FALSE(store.SetInt(badUtf8, 1));
    // One line for each refused value, unlike failed writes, where a whole run shares one line.
    EXPECT_EQ(log.lines.size(), 4u);
    // Refused values are not kept in memory either. If they were, every later save would try to
    // write them again and fail.
    EXPECT_FALSE(store.HasKey("nan"));
    EXPECT_FALSE(store.HasKey("inf"));
    EXPECT_FALSE(store.HasKey("bad"));
    EXPECT_FALSE(store.HasKey(badUtf8));
    EXPECT_TRUE(store.SetInt("level", 1));
    EXPECT_EQ(SettingsStore(FilePath()).GetInt("level"), 1);
}

TEST_F(SettingsStoreTest, DefaultPathFollowsTheConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv can invalidate the pointer. This fixture does not restore the variable,
    // so the test does it by hand, and the check in between is an EXPECT so that a failure still
    // reaches the restore.
    std::optional<std::string> restore = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1);
    EXPECT_EQ(SettingsStore::DefaultPath(), (folder.path / "plinky/settings.json").string());
    if (restore) {
        setenv("XDG_CONFIG_HOME", restore->c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

// A save killed at any point leaves the previous file whole.
using SettingsStoreDeathTest = SettingsStoreTest;

TEST_F(SettingsStoreDeathTest, KilledBetweenWriteAndRenameKeepsTheOldFile) {
    {
        SettingsStore store(FilePath());
        ASSERT_TRUE(store.SetString("name", "old"));
    }
    const std::string before = ReadFile(FilePath());
    // The statement runs in a child process, so SIGKILL ends only that process. The hook raises it
    // once the temporary file is complete but before the rename. SIGKILL leaves no chance to clean
    // up, so only the settings file is compared afterwards.
    EXPECT_EXIT(
        {
            SettingsStore store(FilePath());
            store.SetBeforeRenameHookForTests([] {
                raise(SIGKILL);
                return true;
            });
            store.SetString("name", std::string(1 << 20, 'n'));
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadFile(FilePath()), before);
    EXPECT_EQ(SettingsStore(FilePath()).GetString("name"), "old");
}

TEST_F(SettingsStoreDeathTest, ReadersAndAKillMidSaveOnlySeeAWholeFile) {
    // Each text is 1 MiB of a single letter, so a cut or mixed value equals neither of them.
    const std::string a(1 << 20, 'a');
    const std::string b(1 << 20, 'b');
    {
        SettingsStore store(FilePath());
        ASSERT_TRUE(store.SetString("big", a));
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must not fall through into the checks below, so it saves in an endless loop until
    // it is killed. The file starts with a, and i = 0 writes b, so the first save already changes
    // it.
    if (child == 0) {
        SettingsStore store(FilePath());
        for (int i = 0;; ++i)
            store.SetString("big", i % 2 ? a : b);
    }
    // What a reader finds at any moment is what a crash at that moment would leave behind.
    auto isWhole = [&] {
        // With exceptions off, a parse error gives a discarded value, which is not an object. A
        // missing or empty file reads as "" and so counts as torn too.
        auto json = nlohmann::json::parse(ReadFile(FilePath()), nullptr, false);
        if (!json.is_object()) return false;
        const std::string big = json.value("big", "");
        return big == a || big == b;
    };
    int torn = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until)
        torn += isWhole() ? 0 : 1;
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Being ended by SIGKILL shows that the child was still in its loop and had not died earlier,
    // which would have left the reads above without a competing writer.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(torn, 0) << "reads that found a partly written file";
    EXPECT_TRUE(isWhole());
    // Covers the parent only: after fork the child captures its lines in its own copy of log.
    EXPECT_TRUE(log.lines.empty());
}
