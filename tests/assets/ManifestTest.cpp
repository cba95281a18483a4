/*
 * Checks how Manifest reads a dependency table out of an archive and what it does with a bad one.
 * Tests write a real zip into a temp folder, open it through Archive::OpenFile and hand the result
 * to Manifest::FromArchive, so the index, the zip entry and the JSON are all exercised together.
 * Good input is judged by the lists that GetAllDependencies gives back, bad input by a null result
 * and the captured log.
 */
#include "platform/assets/Manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/ArchiveTestFiles.h"
#include "platform/assets/Archive.h"
#include "support/TestEngine.h"

using Engine::Archive;
using Engine::Manifest;
using Strings = std::vector<std::string>;

namespace {

// Lists a single asset of type manifest and points it at the entry manifest.json, so the zip built
// below has to store the manifest under that exact name.
const char* kIndex =
    "{\"format\": 1, \"assets\": [{\"name\": \"manifest\", \"type\": \"manifest\", "
    "\"entry\": \"manifest.json\"}]}";

class ManifestTest : public ::testing::Test {
  protected:
    // Writes to the same path on each call, replacing the zip before it. A test that calls this in
    // a loop should let go of the earlier archive first, as the loop below does at the end of each
    // pass.
    std::shared_ptr<Archive> OpenManifestArchive(const std::string& manifestJson) {
        std::string path = files.WriteZip(
            "StreamingAssets", {{"index.json", kIndex}, {"manifest.json", manifestJson}});
        std::string error;
        auto archive = Archive::OpenFile(path, error);
        EXPECT_TRUE(archive) << error;
        return archive;
    }

    // Deletes its folder when the fixture goes, which is after the archives held in a test body
    // are released.
    ArchiveTestFiles files;
};

TEST_F(ManifestTest, GivesEachArchivesDependenciesInStoredOrder) {
    auto archive = OpenManifestArchive(R"({"archives": {
        "prefabs/ui/mainview": ["assets/font/myfont", "assets/sprite/common"],
        "prefabs/ui/musicview": ["assets/sprite/music", "assets/font/myfont", "assets/sprite/common"],
        "assets/sprite/common": []}})");
    ASSERT_TRUE(archive);
    auto manifest = Manifest::FromArchive(*archive);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllDependencies("prefabs/ui/mainview"),
              (Strings{"assets/font/myfont", "assets/sprite/common"}));
    EXPECT_EQ(manifest->GetAllDependencies("prefabs/ui/musicview"),
              (Strings{"assets/sprite/music", "assets/font/myfont", "assets/sprite/common"}))
        << "the stored order, not sorted";
    // A listed archive without dependencies and an unlisted one both give an empty list, so a
    // caller cannot tell them apart by this call.
    EXPECT_EQ(manifest->GetAllDependencies("assets/sprite/common"), Strings{});
    EXPECT_EQ(manifest->GetAllDependencies("prefabs/ui/nothing"), Strings{});
    EXPECT_EQ(manifest->GetAllDependencies("prefabs/ui/MainView"), Strings{}) << "exact paths";
    EXPECT_EQ(manifest->GetAllDependencies(""), Strings{});

    // The manifest outlives its archive, which the app closes straight after reading it.
    archive->Close();
    EXPECT_EQ(manifest->GetAllDependencies("prefabs/ui/mainview").size(), 2u);
}

TEST_F(ManifestTest, BadManifestsGiveNothingAndOneLogLine) {
    // The cases go from broken syntax through wrong JSON types to names that parse but are refused
    // as paths. Each expected text is only a part of the message, so the wording around it may
    // change.
    const struct {
        const char* json;
        const char* expected;
    } cases[] = {
        {"{\"archives\": {\"a\": [\"b\"]", "not valid JSON"},
        {"", "not valid JSON"},
        {"[\"archives\"]", "no \"archives\" object"},
        {"{\"archive\": {}}", "no \"archives\" object"},
        {"{\"archives\": [\"a\", \"b\"]}", "no \"archives\" object"},
        {"{\"archives\": {\"a\": \"b\"}}", "dependencies of \"a\" are not an array"},
        {"{\"archives\": {\"a\": [\"b\", 3]}}", "a dependency of \"a\" is not a string"},
        {"{\"archives\": {\"a\": [\"../../home/secret\"]}}", "contains \"..\""},
        {"{\"archives\": {\"/etc/a\": []}}", "\"/etc/a\" is absolute"},
        {"{\"archives\": {\"a\": [\"\"]}}", "is empty"},
    };
    for (const auto& c : cases) {
        auto archive = OpenManifestArchive(c.json);
        ASSERT_TRUE(archive);
        // Starts after the archive is open and anew in each pass, so the single line counted below
        // comes from FromArchive for this case alone.
        TestSupport::LogCapture logs;
        EXPECT_FALSE(Manifest::FromArchive(*archive)) << c.json;
        ASSERT_EQ(logs.lines.size(), 1u) << c.json;
        EXPECT_NE(logs.lines[0].message.find(c.expected), std::string::npos)
            << c.json << ": " << logs.lines[0].message;
    }
}

TEST_F(ManifestTest, AnArchiveWithoutAManifestGivesNothing) {
    // The entry "a" holds JSON that would do as a manifest, but the index gives it the type text.
    // The refusal therefore has to come from the index and not from the content.
    std::string path =
        files.WriteZip("plain", {{"index.json",
                                  "{\"format\": 1, \"assets\": [{\"name\": \"a\", \"type\": "
                                  "\"text\", \"entry\": \"a\"}]}"},
                                 {"a", "{\"archives\": {}}"}});
    std::string error;
    auto archive = Archive::OpenFile(path, error);
    ASSERT_TRUE(archive) << error;
    TestSupport::LogCapture logs;
    EXPECT_FALSE(Manifest::FromArchive(*archive));
    EXPECT_TRUE(logs.Contains("holds no manifest"));
}

}  // namespace
