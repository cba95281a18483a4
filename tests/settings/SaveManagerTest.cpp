/*
 * Checks that values saved through SaveManager reach the settings file and come back after a
 * staged restart, and what absent or mistyped keys read as. Before each test the fixture points
 * the shared SettingsStore at a temp folder, and afterwards it drops the SaveManager instance
 * first and then clears the shared path. A restart is staged in the same order: drop the instance,
 * set the path again, then ask for Instance().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/device/SettingsStore.h"
#include "services/SaveManager.h"
#include "settings/TempFolder.h"
#include "support/TestEngine.h"

using Engine::SettingsStore;
using Game::Manager::SaveManager;

namespace {

// Points the shared store at a temp file; the config home is moved too, so nothing here can
// reach the real one.
class SaveManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Copied before setenv, which may invalidate the pointer from getenv. If it stays nullopt,
        // TearDown unsets the variable instead of leaving it empty.
        if (const char* saved = std::getenv("XDG_CONFIG_HOME")) savedConfigHome = saved;
        setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1);
        SettingsStore::SetSharedPathForTests(path);
    }
    void TearDown() override {
        SaveManager::ResetInstanceForTests();
        SettingsStore::SetSharedPathForTests("");
        if (savedConfigHome) {
            setenv("XDG_CONFIG_HOME", savedConfigHome->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    TempFolder folder;
    // Built from folder, so it must be declared after it.
    std::string path = folder / "settings.json";
    std::optional<std::string> savedConfigHome;
    TestSupport::LogCapture log;
};

}  // namespace

TEST_F(SaveManagerTest, AbsentKeysReadAsZeroAndEmpty) {
    SaveManager& saves = SaveManager::Instance();
    EXPECT_EQ(saves.GetInt("level"), 0);
    EXPECT_EQ(saves.GetFloat("volume"), 0.0f);
    EXPECT_EQ(saves.GetString("name"), "");
    saves.SaveString("level", "three");
    EXPECT_EQ(saves.GetInt("level"), 0);
}

TEST_F(SaveManagerTest, ValuesReachTheFileAndSurviveARestart) {
    SaveManager::Instance().SaveInt("level", 3);
    // 0.75 is exact in binary, so the float equals the double in the parsed JSON.
    SaveManager::Instance().SaveFloat("volume", 0.75f);
    SaveManager::Instance().SaveString("name", "Ada");
    EXPECT_EQ(nlohmann::json::parse(ReadFile(path)),
              nlohmann::json({{"level", 3}, {"volume", 0.75}, {"name", "Ada"}}));

    // A new run: a fresh service over a store read back from the file.
    SaveManager::ResetInstanceForTests();
    SettingsStore::SetSharedPathForTests(path);
    SaveManager& saves = SaveManager::Instance();
    EXPECT_EQ(saves.GetInt("level"), 3);
    EXPECT_EQ(saves.GetFloat("volume"), 0.75f);
    EXPECT_EQ(saves.GetString("name"), "Ada");
    EXPECT_TRUE(log.lines.empty());
}
