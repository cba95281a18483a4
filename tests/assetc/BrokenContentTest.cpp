// A broken source stops the build with its file name and the reason, and changes nothing shipped.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "TestContent.h"
#include "assetc/BuildError.h"
#include "assetc/Builder.h"

namespace fs = std::filesystem;

namespace {

// One way to break the fixtures: text becomes the whole content of file in a copy of them, and the
// build must then fail with expected in its message.
struct BrokenCase {
    const char* label;
    const char* file;  // relative to content/
    const char* text;
    const char* expected;  // part of the message besides the file name
};

// Labels also become test names, with everything but letters and digits turned into underscores,
// so two labels must differ in more than punctuation.
const BrokenCase kCases[] = {
    {"truncated SVG", "sprites/testsheet/ball.svg",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><circle r=\"3\"",
     "malformed SVG"},
    {"SVG sized in mm", "sprites/testsheet/ball.svg",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10mm\" height=\"10mm\"/>", "in px"},
    {"SVG narrower than a pixel", "sprites/testsheet/ball.svg",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1e-10\" height=\"10\"/>", "under a pixel"},
    {"two groups of one name", "sprites/testscene/beach.svg",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><g id=\"Crab\"/>"
     "<g id=\"Crab\"/></svg>",
     "two groups"},
    {"layout JSON syntax", "layouts/testview.json", "{\"name\": \"TestView\", ", "invalid JSON"},
    {"layout key misspelt", "layouts/testview.json", "{\"name\": \"TestView\", \"chidren\": []}",
     "chidren"},
    {"layout names a missing sprite", "layouts/testview.json",
     "{\"name\": \"V\", \"components\": [{\"type\": \"UIImage\", \"sprite\": "
     "\"assets/sprite/testsheet:nosuch\"}]}",
     "assets/sprite/testsheet:nosuch"},
    {"layout names a missing scene", "layouts/testview.json",
     "{\"name\": \"V\", \"children\": [{\"scene\": \"testscene/nosuch\"}]}", "testscene/nosuch"},
    {"config file name with a backslash", "config/gameconfig/a\\b.txt", "hello world", "may only"},
    {"kit part without the kit- prefix", "kit/parts.svg",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
     "<symbol id=\"Eye\"/></svg>",
     "must begin with kit-"},
    {"kit file that is not a picture", "kit/notes.txt", "eyes go here", "not an .svg file"},
    {"kit part used with no kit", "sprites/testsheet/ball.svg",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
     "<use href=\"#kit-eye\"/></svg>",
     "content/kit is empty"},
    {"font that is not a font", "font.json", "{\"source\": \"layouts/testview.json\"}",
     "not a TrueType font"},
};

class BrokenContentTest : public ::testing::TestWithParam<BrokenCase> {
  protected:
    // Runs once after the last case of the suite, not after each one.
    static void TearDownTestSuite() { TestContent::RemoveScratch(); }
};

// Calls the compile step directly and in this process, so the BuildError itself can be inspected.
// The exit status and the output folder are left to the command tests below.
TEST_P(BrokenContentTest, FailsNamingTheFile) {
    const BrokenCase& c = GetParam();
    fs::path content = TestContent::CopyOfFixtures("broken");
    TestContent::WriteText(content / c.file, c.text);
    // The font case names the file its source points at.
    std::string named =
        std::string(c.file) == "font.json" ? "testview.json" : fs::path(c.file).filename().string();
    try {
        Assetc::Builder::Compile(content);
        FAIL() << "the build passed";
    } catch (const Assetc::BuildError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find(named), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenContentTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names: "SVG sized in mm" becomes SVG_sized_in_mm.
                             std::string name = info.param.label;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// The command: exit status, the message on stderr, and a data folder left as it was.
class AssetcCommandTest : public ::testing::Test {
  protected:
    static void TearDownTestSuite() { TestContent::RemoveScratch(); }

    // CMake puts every program, this test included, into one bin folder.
    static fs::path Binary() { return fs::read_symlink("/proc/self/exe").parent_path() / "assetc"; }

    // Runs a full build as a separate process with out and work folders under root. Standard error
    // goes through a file because std::system hands back only a status. Calls with the same root
    // share both folders, which lets a test see what a second build does to the results of the
    // first.
    static int Run(const fs::path& content, const fs::path& root, std::string& stderrText) {
        fs::path log = root / "stderr.txt";
        std::string cmd = "'" + Binary().string() + "' build --content '" + content.string() +
                          "' --out '" + (root / "out").string() + "' --work '" +
                          (root / "work").string() + "' >/dev/null 2>'" + log.string() + "'";
        int status = std::system(cmd.c_str());
        stderrText = Assetc::FileIo::ReadText(log);
        // A command ended by a signal has no exit status; -1 stands for that and matches none of
        // the statuses the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(AssetcCommandTest, BrokenSourceFailsTheBuildAndKeepsTheData) {
    fs::path content = TestContent::CopyOfFixtures("command");
    fs::path root = content.parent_path();
    std::string err;
    // The untouched fixtures have to build first, otherwise there would be no earlier data to
    // keep.
    ASSERT_EQ(Run(content, root, err), 0) << err;
    Assetc::Bytes before = Assetc::FileIo::Read(root / "out/prefabs/ui/testview");

    // The new text changes the name as well as breaking the syntax, so an archive written from it
    // could not equal the earlier bytes.
    TestContent::WriteText(content / "layouts/testview.json", "{\"name\": \"Changed\", ]");
    EXPECT_EQ(Run(content, root, err), 1);
    EXPECT_NE(err.find("testview.json"), std::string::npos) << err;
    EXPECT_NE(err.find("invalid JSON"), std::string::npos) << err;
    EXPECT_EQ(Assetc::FileIo::Read(root / "out/prefabs/ui/testview"), before);
}

TEST_F(AssetcCommandTest, BadCommandLineShowsUsage) {
    // Leaves out --out and --work. The expected status is 2, which keeps a wrong command line
    // apart from a broken source, which gives 1.
    std::string cmd = "'" + Binary().string() + "' build --content x >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST_F(AssetcCommandTest, ArchivesNoLongerMadeAreRemovedAndOthersKept) {
    fs::path content = TestContent::CopyOfFixtures("stale");
    fs::path root = content.parent_path();
    std::string err;
    ASSERT_EQ(Run(content, root, err), 0) << err;
    // Stands for a file in the output folder that no build made; the second build must leave it
    // alone.
    TestContent::WriteText(root / "out/notes.txt", "not ours");
    // With no layouts, the second build has no testview to make, while the sprite sources are
    // unchanged and their archive must survive.
    fs::remove_all(content / "layouts");
    ASSERT_EQ(Run(content, root, err), 0) << err;
    EXPECT_FALSE(fs::exists(root / "out/prefabs/ui/testview"));
    EXPECT_TRUE(fs::exists(root / "out/assets/sprite/testsheet"));
    EXPECT_TRUE(fs::exists(root / "out/notes.txt"));
}

}  // namespace
