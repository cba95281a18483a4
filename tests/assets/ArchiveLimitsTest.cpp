#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assets/ArchiveTestFiles.h"
#include "assets/PeakHeap.h"
#include "platform/assets/Archive.h"
#include "support/TestEngine.h"

using Engine::Archive;
using TestSupport::HeapMeter;
using TestSupport::LogCapture;

namespace {

constexpr std::size_t kMiB = 1u << 20;
// Far above what refusing an entry needs, far below what inflating one of the bombs would take.
constexpr long long kMostHeapForARefusal = 8 * kMiB;

std::string Index(const std::string& type, const std::string& entry) {
    return "{\"format\": 1, \"assets\": [{\"name\": \"a\", \"type\": \"" + type +
           "\", \"entry\": \"" + entry + "\"}]}";
}

// 64 MiB of spaces deflate to about 64 KiB: a small file that inflates a thousand times over.
const std::string& Bomb() {
    static const std::string bomb(64 * kMiB, ' ');
    return bomb;
}

struct Opened {
    std::shared_ptr<Archive> archive;
    std::string error;
    long long peak = 0;
};

Opened OpenMetered(const std::string& path) {
    Opened out;
    HeapMeter meter;
    out.archive = Archive::OpenFile(path, out.error);
    out.peak = meter.peakBytes();
    return out;
}

}  // namespace

// A zip of a few kilobytes whose entry inflates to many megabytes is refused from the size it
// declares, before the entry is inflated; one whose declared size is small but whose data goes
// on is caught by never reading past that size.
TEST(ArchiveLimits, EntriesTooLargeForTheirTypeAreRefusedBeforeTheyInflate) {
    struct Case {
        const char* what;
        std::string index;
        std::string entry;                        // the bomb's entry; "" for the index itself
        std::function<bool(Archive&)> load = {};  // what loads it, when the archive opens
        std::uint32_t declaredSize = 0;           // set in both headers when not 0
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"index", "", "", {}, 0, "index.json: entry of 67108864 bytes is too large"},
        {"layout", Index("layout", "view.json"), "view.json",
         [](Archive& a) { return a.LoadJson("a") != nullptr; }, 0,
         "cannot read \"view.json\": entry of 67108864 bytes is too large"},
        {"data", Index("data", "d.json"), "d.json",
         [](Archive& a) { return a.LoadJson("a") != nullptr; }, 0, "bytes is too large"},
        {"text", Index("text", "t.bytes"), "t.bytes",
         [](Archive& a) { return !a.LoadAllTextAssets().empty(); }, 0, "bytes is too large"},
        {"index that lies about its size",
         "",
         "",
         {},
         100,
         "index.json: entry holds more than the 100 bytes it declares"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveTestFiles files;
        std::vector<ArchiveTestFiles::Entry> entries;
        if (c.index.empty()) {
            entries.push_back({"index.json", Bomb(), true});
        } else {
            entries.push_back({"index.json", c.index});
            entries.push_back({c.entry, Bomb(), true});
        }
        std::string path = files.WriteZip("bomb", entries);
        if (c.declaredSize != 0) {
            std::string zip = ArchiveTestFiles::ReadFile(path);
            ASSERT_NO_FATAL_FAILURE(
                ArchiveTestFiles::SetDeclaredSize(zip, "index.json", c.declaredSize));
            files.WriteFile("bomb", zip);
        }
        Opened opened = OpenMetered(path);
        EXPECT_LT(opened.peak, kMostHeapForARefusal) << opened.peak / kMiB << " MiB";
        if (!c.load) {
            EXPECT_EQ(opened.archive, nullptr);
            EXPECT_NE(opened.error.find(c.expected), std::string::npos) << opened.error;
            continue;
        }
        ASSERT_TRUE(opened.archive) << opened.error;
        LogCapture logs;
        EXPECT_FALSE(c.load(*opened.archive));
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].message.find(c.expected), std::string::npos)
            << logs.lines[0].message;
        EXPECT_NE(logs.lines[0].message.find(path), std::string::npos);
    }
}

// The caps sit far above real assets: a text asset of exactly the cap still reads.
TEST(ArchiveLimits, AnEntryOfExactlyTheCapStillReads) {
    ArchiveTestFiles files;
    const std::string text(4 * kMiB, 'x');
    std::string path =
        files.WriteZip("big", {{"index.json", Index("text", "t.bytes")}, {"t.bytes", text, true}});
    std::string error;
    auto archive = Archive::OpenFile(path, error);
    ASSERT_TRUE(archive) << error;
    auto texts = archive->LoadAllTextAssets();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].bytes.size(), text.size());
}

// A page's size comes from its PNG header: one that would decode to more than 4096 x 4096
// pixels is refused before decoding, with its size in the line.
TEST(ArchiveLimits, APageTooLargeToDecodeIsRefusedFromItsHeader) {
    struct Case {
        std::uint32_t width, height;
        const char* expected;
    };
    const Case cases[] = {
        {4096, 4096, "is not a readable PNG"},  // within the cap; its data is simply too short
        {4097, 4096, "is 4097 x 4096 pixels, more than the 16777216 a page may have"},
        {8192, 8192, "is 8192 x 8192 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // A real page with its header's size rewritten (big-endian, at 16 and 20).
        std::string png = ArchiveTestFiles::Png(64, 32);
        for (int i = 0; i < 4; ++i) {
            png[16 + i] = static_cast<char>((c.width >> (8 * (3 - i))) & 0xff);
            png[20 + i] = static_cast<char>((c.height >> (8 * (3 - i))) & 0xff);
        }
        ArchiveTestFiles files;
        std::string path =
            files.WriteZip("page", {{"index.json",
                                     "{\"format\": 1, \"assets\": [{\"name\": \"p\", \"type\": "
                                     "\"atlas\", \"entry\": \"p.png\", \"sprites\": [{\"name\": "
                                     "\"s\", \"x\": 0, \"y\": 0, \"w\": 8, \"h\": 8, \"pivot\": "
                                     "[0.5, 0.5]}]}]}"},
                                    {"p.png", png}});
        std::string error;
        auto archive = Archive::OpenFile(path, error);
        ASSERT_TRUE(archive) << error;
        LogCapture logs;
        EXPECT_TRUE(archive->LoadAllSprites().empty());
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].message.find(c.expected), std::string::npos)
            << logs.lines[0].message;
    }
}
