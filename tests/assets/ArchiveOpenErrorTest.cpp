/*
 * Checks that an archive which must be refused at opening gives no object and an error with both
 * the reason and the path. A table describes each bad file as zip entries or raw bytes, and one
 * loop writes it to a fresh set of files and tries to open it. A second test opens a good archive
 * and asks it for assets by names that look like file paths, which must be unknown to it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "assets/ArchiveTestFiles.h"
#include "platform/assets/Archive.h"
#include "support/TestEngine.h"

using Engine::Archive;

namespace {

// The argument is pasted in as it stands, so callers can pass several assets joined by commas, or
// ones that lack a field.
std::string IndexOf(const std::string& assets) {
    return "{\"format\": 1, \"assets\": [" + assets + "]}";
}

// The entry is JSON source, not plain text, so escapes in it are decoded once more by the JSON
// parser. A C++ literal with four backslashes is two in the JSON and one in the entry name.
std::string TextAsset(const std::string& entry) {
    return "{\"name\": \"a\", \"type\": \"text\", \"entry\": \"" + entry + "\"}";
}

// With neither entries nor rawFile the archive is not written at all, which is the missing-file
// case. rawFile is optional so that an empty string can still mean an existing file of zero bytes.
struct OpenCase {
    const char* what;
    std::vector<ArchiveTestFiles::Entry> entries;  // the zip, unless empty
    const char* expected;                          // part of the error
    std::optional<std::string> rawFile = {};       // written instead of a zip when set
};

// Every archive that must not open, each with the reason it gives. Where the case is an unsafe
// entry name the zip really holds an entry of that name, so the refusal cannot come from a
// failed lookup, and a "secret" file sits where a path-following reader would land.
std::vector<OpenCase> Cases() {
    // Valid on its own; the duplicate case lists it twice, so the repeated name is the fault that
    // gets reported.
    const std::string fine = TextAsset("text/a");
    // The two NUL cases hold a zip entry "text/a", which is what a name cut off at the NUL would
    // find, so they fail unless the whole name is checked. The first one also contains ".." and
    // expects that reason, so the ".." check has to come before the NUL check.
    return {
        {"missing file", {}, "cannot open archive"},
        {"not a zip", {}, "Not a zip archive", "just some text, no zip here"},
        {"empty file", {}, "cannot open archive", std::string()},
        {"index missing", {{"text/a", "x"}}, "no index.json"},
        {"index names a missing entry",
         {{"index.json", IndexOf(TextAsset("text/gone"))}, {"text/a", "x"}},
         "names entry \"text/gone\", which the archive does not hold"},
        {"index not JSON", {{"index.json", "{\"format\": 1, \"assets\": ["}}, "not valid JSON"},
        {"index an array", {{"index.json", "[1, 2]"}}, "not a JSON object"},
        {"wrong format", {{"index.json", "{\"format\": 2, \"assets\": []}"}}, "not format 1"},
        {"no assets", {{"index.json", "{\"format\": 1}"}}, "no \"assets\" array"},
        {"asset without a type",
         {{"index.json", IndexOf("{\"name\": \"a\", \"entry\": \"text/a\"}")}, {"text/a", "x"}},
         "non-empty \"name\", \"type\" and \"entry\""},
        {"duplicate asset names",
         {{"index.json", IndexOf(fine + "," + fine)}, {"text/a", "x"}},
         "\"a\" appears twice"},
        {"sprite without a size",
         {{"index.json", IndexOf("{\"name\": \"p\", \"type\": \"atlas\", \"entry\": \"text/a\", "
                                 "\"sprites\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"w\": 0, "
                                 "\"h\": 4, \"pivot\": [0.5, 0.5]}]}")},
          {"text/a", "x"}},
         "sprite \"s\" has no valid x, y, w, h"},
        {"parent entry",
         {{"index.json", IndexOf(TextAsset("../secret.txt"))}, {"../secret.txt", "inside"}},
         "contains \"..\""},
        {"parent inside entry",
         {{"index.json", IndexOf(TextAsset("text/../../secret.txt"))},
          {"text/../../secret.txt", "inside"}},
         "contains \"..\""},
        {"absolute entry",
         {{"index.json", IndexOf(TextAsset("/tmp/secret.txt"))}, {"/tmp/secret.txt", "inside"}},
         "is absolute"},
        {"windows entry",
         {{"index.json", IndexOf(TextAsset("text\\\\secret.txt"))}, {"text\\secret.txt", "inside"}},
         "contains a backslash"},
        {"drive letter entry",
         {{"index.json", IndexOf(TextAsset("C:secret.txt"))}, {"C:secret.txt", "inside"}},
         "starts with a drive letter"},
        {"NUL in entry",
         {{"index.json", IndexOf(TextAsset("text/a\\u0000/../x"))}, {"text/a", "x"}},
         "contains \"..\""},
        {"NUL alone in entry",
         {{"index.json", IndexOf(TextAsset("text/a\\u0000"))}, {"text/a", "x"}},
         "contains a NUL"},
    };
}

TEST(ArchiveOpenError, EachBadArchiveFailsWithItsReason) {
    for (const OpenCase& c : Cases()) {
        ArchiveTestFiles files;
        // Its content differs from the "inside" stored in the zips.
        files.WriteFile("secret.txt", "outside");
        std::string path = files.PathOf("archive");
        if (!c.entries.empty()) files.WriteZip("archive", c.entries);
        // Writes to the same name as the zip would have, so path is right for both kinds of case.
        if (c.rawFile) files.WriteFile("archive", *c.rawFile);
        std::string error;
        auto archive = Archive::OpenFile(path, error);
        EXPECT_EQ(archive, nullptr) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << c.what << ": \"" << error << "\" lacks \"" << c.expected << "\"";
        EXPECT_NE(error.find(path), std::string::npos) << c.what << ": names the file";
    }
}

// The reader only ever looks inside its zip: an asset named like a file next to it, or an
// absolute path, is simply unknown.
TEST(ArchiveOpenError, AssetNamesNeverReachTheFileSystem) {
    ArchiveTestFiles files;
    std::string secret = files.WriteFile("secret.txt", "outside");
    auto path = files.WriteZip(
        "archive", {{"index.json", IndexOf(TextAsset("text/a"))}, {"text/a", "inside"}});
    std::string error;
    auto archive = Archive::OpenFile(path, error);
    ASSERT_TRUE(archive) << error;
    TestSupport::LogCapture logs;
    for (const std::string& name :
         {std::string("../secret.txt"), secret, std::string("secret.txt")})
        EXPECT_FALSE(archive->ReadBytes(name)) << name;
    // One line for each of the three refused names; counted before the good read below.
    EXPECT_EQ(logs.lines.size(), 3u);
    auto a = archive->ReadBytes("a");
    ASSERT_TRUE(a);
    // "inside" can only have come from the zip, since the file beside it says "outside".
    EXPECT_EQ(std::string(a->begin(), a->end()), "inside");
}

}  // namespace
