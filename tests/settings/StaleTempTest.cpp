/*
 * Runs real saves of a settings store in a temporary folder and checks which leftover files an
 * opening store deletes and which it leaves. Each test stops a save through the store's
 * before-rename hook, when the new content is in a temporary file but the settings file is still
 * the old one. From there the save is killed, paused or robbed of its file. The outcome is read
 * from the folder's names, the stored values and the captured log.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/device/SettingsStore.h"
#include "settings/TempFolder.h"
#include "support/TestEngine.h"

using Engine::SettingsStore;
using TestSupport::LogCapture;
namespace fs = std::filesystem;

namespace {

// A save's temporary files: killed saves leave theirs, and the next open clears them away.
class StaleTempTest : public ::testing::Test {
  protected:
    std::string FilePath() const { return folder / "settings.json"; }

    // Sorted because directory_iterator gives no fixed order and the tests compare whole lists.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
    LogCapture log;
};

}  // namespace

using StaleTempDeathTest = StaleTempTest;

// GoogleTest runs suites whose names end in DeathTest before the others.
TEST_F(StaleTempDeathTest, TemporaryFilesOfKilledSavesGoWhenTheStoreOpens) {
    // Seeds a value, so reading "old" at the end proves that no killed save replaced the file.
    ASSERT_TRUE(SettingsStore(FilePath()).SetString("name", "old"));
    // Each killed save leaves one file; the next one's open has cleared the one before.
    for (int kill = 0; kill < 3; ++kill) {
        // The block runs in a child process: the signal ends only that child, while the file it
        // leaves stays in the shared folder.
        EXPECT_EXIT(
            {
                SettingsStore store(FilePath());
                store.SetBeforeRenameHookForTests([] {
                    // SIGKILL cannot be caught, so no destructor or cleanup runs in the child.
                    raise(SIGKILL);
                    return true;
                });
                store.SetString("name", "new");
            },
            ::testing::KilledBySignal(SIGKILL), "");
        // Stays at two in every round; without the clearing on open it would grow to 2, 3, 4.
        ASSERT_EQ(Names().size(), 2u) << "the settings file and one temporary file";
    }
    // Leaves only what the final open logs to be counted below.
    log.lines.clear();

    SettingsStore store(FilePath());
    EXPECT_EQ(store.GetString("name"), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"settings.json"});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, Engine::LogLevel::Info);
    EXPECT_NE(log.lines[0].message.find("removed 1 temporary file beside " + FilePath()),
              std::string::npos)
        << log.lines[0].message;
}

// Only names a save of this very file makes, and only plain files nobody holds.
TEST_F(StaleTempTest, OnlyItsOwnUnheldTemporaryFilesAreRemoved) {
    WriteFile(FilePath(), R"({"level": 3})");
    const std::string outside = folder / "outside.txt";
    WriteFile(outside, "not ours");
    // Both have exactly six letters or digits after ".tmp-".
    const char* stale[] = {"settings.json.tmp-Ab3xYz", "settings.json.tmp-000000"};
    // Each breaks one condition: a short or punctuated suffix, an extra ending, another base name,
    // or a matching name that is a folder, a link or a locked file.
    const char* kept[] = {"settings.json.tmp-abc",    "settings.json.tmp-Ab3xYz.bak",
                          "other.json.tmp-Ab3xYz",    "settings.json.tmp-Ab3_yz",
                          "settings.json.tmp-Folder", "settings.json.tmp-Linkkk",
                          "settings.json.tmp-Locked", "xsettings.json.tmp-Ab3xYz"};
    for (const char* name : stale)
        WriteFile(folder / name, "{");
    for (const char* name : kept)
        WriteFile(folder / name, "{");
    // The loop above made plain files under these names too, so they must go before a folder and a
    // link can take their place.
    fs::remove(folder / "settings.json.tmp-Folder");
    fs::create_directory(folder / "settings.json.tmp-Folder");
    fs::remove(folder / "settings.json.tmp-Linkkk");
    fs::create_symlink(outside, folder / "settings.json.tmp-Linkkk");
    // Stands for a save in another process, between writing its file and renaming it.
    int held = open((folder / "settings.json.tmp-Locked").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // flock belongs to the open file description, so the store's own open of this file conflicts
    // with it even within one process.
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    SettingsStore store(FilePath());
    // Closing drops the lock, so it must come after the store has opened.
    close(held);
    EXPECT_EQ(store.GetInt("level"), 3);
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    expected.push_back("outside.txt");
    expected.push_back("settings.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(ReadFile(outside), "not ours");
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Contains("removed 2 temporary files"));
}

// Two processes on one file: the one that opens while the other saves leaves that save alone.
TEST_F(StaleTempTest, AStoreOpeningDuringAnotherProcesssSaveLeavesItsFile) {
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore store(FilePath());
        store.SetBeforeRenameHookForTests([&] {
            char byte = 1;
            // Reports that the temporary file exists, then blocks until the parent has opened its
            // own store.
            if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(3);
            return true;
        });
        // _exit skips the destructors of the fixture copied by fork, which the parent still uses.
        _exit(store.SetInt("level", 7) ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    {
        SettingsStore meanwhile(FilePath());
        // This is the first save, so settings.json does not exist yet and the one name is the
        // temporary file.
        EXPECT_EQ(Names().size(), 1u) << "the saving process's file is still there";
    }
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save went through";
    EXPECT_EQ(SettingsStore(FilePath()).GetInt("level"), 7);
    EXPECT_EQ(Names(), std::vector<std::string>{"settings.json"});
    EXPECT_TRUE(log.lines.empty());
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        close(fd);
}

// A temporary file can still go before its save has locked it, or by a hand that ignores the
// lock: the save then fails with its reason and the values stay for the next one.
TEST_F(StaleTempTest, ASaveWhoseFileWasRemovedFailsCleanly) {
    ASSERT_TRUE(SettingsStore(FilePath()).SetInt("level", 1));
    const std::string before = ReadFile(FilePath());
    SettingsStore store(FilePath());
    // Returning true lets the save go on to a rename whose source is gone.
    store.SetBeforeRenameHookForTests([&] {
        for (const auto& entry : fs::directory_iterator(folder.path))
            if (entry.path().filename() != "settings.json") fs::remove(entry.path());
        return true;
    });
    EXPECT_FALSE(store.SetInt("level", 2));
    EXPECT_EQ(ReadFile(FilePath()), before);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, Engine::LogLevel::Error);
    EXPECT_NE(log.lines[0].message.find("rename: No such file"), std::string::npos)
        << log.lines[0].message;
    EXPECT_EQ(store.GetInt("level"), 2);

    // With the hook still set, the next save would lose its file as well.
    store.SetBeforeRenameHookForTests(nullptr);
    EXPECT_TRUE(store.SetString("name", "Ada"));
    SettingsStore reopened(FilePath());
    // Saving "name" also wrote the level that the failed save had kept in memory.
    EXPECT_EQ(reopened.GetInt("level"), 2);
    EXPECT_EQ(reopened.GetString("name"), "Ada");
    EXPECT_EQ(Names(), std::vector<std::string>{"settings.json"});
}
