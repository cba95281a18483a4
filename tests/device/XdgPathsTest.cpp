/*
 * Checks which state and config folders XdgPaths picks for given environment variables, and how it
 * creates folders. The path tests change process-wide variables, so they share a fixture that
 * records the values before each test and puts them back afterwards. One walks a table of HOME and
 * XDG values; the other takes away a usable HOME and compares with the passwd entry. The folder
 * test passes explicit paths inside its own temporary directory and fixes the umask while it runs.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/XdgPaths.h"

using Engine::XdgPaths;

namespace {

// Saves and restores the variables the paths depend on.
class XdgPathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kNames)
            saved_.push_back(Read(name));
    }
    void TearDown() override {
        // saved_ is filled in the order of kNames, so the same index names the variable and its
        // old value.
        for (std::size_t i = 0; i < saved_.size(); ++i)
            Set(kNames[i], saved_[i]);
    }

    // Keeps unset (nullopt) apart from set but empty, so Set can restore either state exactly. The
    // value is copied because a later setenv may invalidate getenv's pointer.
    static std::optional<std::string> Read(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    static constexpr const char* kNames[] = {"HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"};
    std::vector<std::optional<std::string>> saved_;
};

// Asks the user database by uid, so the result does not depend on HOME; empty when there is no
// entry or no folder in it.
std::string PasswdHome() {
    passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

}  // namespace

TEST_F(XdgPathsTest, FollowsTheBaseDirectoryRules) {
    using Env = std::optional<std::string>;
    struct Case {
        Env home, xdg;
        std::string state, config;
    };
    const Case cases[] = {
        {"/home/kid", std::nullopt, "/home/kid/.local/state/plinky", "/home/kid/.config/plinky"},
        {"/home/kid", "", "/home/kid/.local/state/plinky", "/home/kid/.config/plinky"},
        {"/home/kid", "/var/xdg", "/var/xdg/plinky", "/var/xdg/plinky"},
        {"/home/kid", "/var/xdg/", "/var/xdg/plinky", "/var/xdg/plinky"},
        // Relative values are invalid and ignored.
        {"/home/kid", "relative/xdg", "/home/kid/.local/state/plinky", "/home/kid/.config/plinky"},
        {"/home/kid/", std::nullopt, "/home/kid/.local/state/plinky", "/home/kid/.config/plinky"},
        {std::nullopt, "/var/xdg", "/var/xdg/plinky", "/var/xdg/plinky"},
    };
    for (const Case& c : cases) {
        Set("HOME", c.home);
        Set("XDG_STATE_HOME", c.xdg);
        Set("XDG_CONFIG_HOME", c.xdg);
        SCOPED_TRACE("HOME=" + c.home.value_or("(unset)") + " XDG=" + c.xdg.value_or("(unset)"));
        EXPECT_EQ(XdgPaths::StateHome(), c.state);
        EXPECT_EQ(XdgPaths::ConfigHome(), c.config);
    }
}

TEST_F(XdgPathsTest, MissingOrRelativeHomeFallsBackToTheAccount) {
    std::string account = PasswdHome();
    if (account.empty() || account[0] != '/') GTEST_SKIP() << "no home folder in passwd";
    // The expected paths add their own slash, so "/home/kid/" must become "/home/kid" first.
    while (account.size() > 1 && account.back() == '/')
        account.pop_back();
    unsetenv("XDG_STATE_HOME");
    unsetenv("XDG_CONFIG_HOME");
    for (std::optional<std::string> home :
         {std::optional<std::string>(), std::optional<std::string>("rel")}) {
        Set("HOME", home);
        EXPECT_EQ(XdgPaths::StateHome(), account + "/.local/state/plinky");
        EXPECT_EQ(XdgPaths::ConfigHome(), account + "/.config/plinky");
    }
}

TEST(XdgPathsEnsureFolder, CreatesNestedPrivateFoldersAndRefusesFiles) {
    namespace fs = std::filesystem;
    // A writable array, since mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/plinky-xdg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path root = pattern;
    // Under 022 a plain 0777 request would give 0755, so the 0700 checks below cannot pass thanks
    // to a strict umask inherited from the shell.
    mode_t oldMask = umask(022);

    std::string nested = (root / "a" / "b" / "c").string();
    EXPECT_TRUE(XdgPaths::EnsureFolder(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    struct stat info {};
    ASSERT_EQ(stat((root / "a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(nested.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_TRUE(XdgPaths::EnsureFolder(nested)) << "an existing folder is fine";
    EXPECT_TRUE(XdgPaths::EnsureFolder((root / "x//y/").string()))
        << "doubled and trailing slashes";
    EXPECT_TRUE(fs::is_directory(root / "x" / "y"));

    std::ofstream(root / "file") << "not a folder";
    EXPECT_FALSE(XdgPaths::EnsureFolder((root / "file").string()));
    EXPECT_FALSE(XdgPaths::EnsureFolder((root / "file" / "below").string()));
    EXPECT_FALSE(XdgPaths::EnsureFolder(""));

    umask(oldMask);
    fs::remove_all(root);
}
