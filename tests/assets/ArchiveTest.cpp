/*
 * Checks how an archive opens from a zip, finds assets through its index.json and loads them as
 * bytes, text, JSON or sprites. The fixture writes small zips whose contents the tests know, opens
 * them, and compares what comes back with what went in. Failure tests put a bad rect, bad data or
 * a false size into such a zip, start a log capture, then load and look at both the result and the
 * logged lines. Opening is expected to succeed even then, because damage to an entry shows only
 * when that entry is read. Others check which object keeps a decoded page alive, before and after
 * Close.
 */
#include "platform/assets/Archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assets/ArchiveTestFiles.h"
#include "support/TestEngine.h"

using Engine::Archive;
using Json = nlohmann::json;
using TestSupport::LogCapture;

namespace {

// Builds one sprite record for an atlas page's "sprites" list. The JSON library turns a braced
// list of string-keyed pairs into an object, while the pivot's two bare numbers become an array,
// giving "pivot": [px, py].
Json Rect(const char* name, int x, int y, int w, int h, float px, float py) {
    return {{"name", name}, {"x", x}, {"y", y}, {"w", w}, {"h", h}, {"pivot", {px, py}}};
}

// A sprite archive of two pages plus a text and a data asset.
class ArchiveTest : public ::testing::Test {
  protected:
    // Extra sprites go at the end of page0's list, after the two built in, so they can test rects
    // against a 64 x 32 page. The zip is written under the name "sprites"; tests that damage it
    // write the changed bytes back under that same name and open the same path.
    std::string WriteSpriteArchive(const Json& extraSprites = Json::array(),
                                   bool deflateItem = false) {
        // Both rects fit the 64 x 32 page exactly: btn_music takes the left half, and crab reaches
        // the right edge at 32 + 32 = 64.
        Json page0 = Json::array(
            {Rect("btn_music", 0, 0, 32, 32, 0.5f, 0.5f), Rect("crab", 32, 0, 32, 16, 0.0f, 1.0f)});
        for (const Json& s : extraSprites)
            page0.push_back(s);
        // The text asset sits between the two pages, so loading by type has to skip over other
        // types and still keep index order. "hen" names both a sprite on page1 and a data asset,
        // so a sprite lookup and an asset lookup must not be confused.
        Json index = {{"format", 1},
                      {"assets",
                       {{{"name", "page0"},
                         {"type", "atlas"},
                         {"entry", "atlas/page0.png"},
                         {"sprites", page0}},
                        {{"name", "item"}, {"type", "text"}, {"entry", "text/item.bytes"}},
                        {{"name", "page1"},
                         {"type", "atlas"},
                         {"entry", "atlas/page1.png"},
                         {"sprites", {Rect("hen", 4, 8, 16, 24, 0.25f, 0.0f)}}},
                        {{"name", "hen"}, {"type", "data"}, {"entry", "data/hen.json"}}}}};
        // Entry paths here must match the "entry" values in the index. Unless deflateItem is set,
        // the item is stored uncompressed, so its text can be found byte for byte in the finished
        // zip.
        return files.WriteZip("sprites", {{"index.json", index.dump()},
                                          {"atlas/page0.png", ArchiveTestFiles::Png(64, 32)},
                                          {"text/item.bytes", "item text", deflateItem},
                                          {"atlas/page1.png", ArchiveTestFiles::Png(32, 32)},
                                          {"data/hen.json", "{\"legs\": 2}"}});
    }

    // Uses EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // that returns void. A failed open therefore returns null, and each caller must assert on the
    // result before using it.
    std::shared_ptr<Archive> Open(const std::string& path) {
        std::string error;
        auto archive = Archive::OpenFile(path, error);
        EXPECT_NE(archive, nullptr) << error;
        EXPECT_EQ(error, "");
        return archive;
    }

    // Copies by range, not as a C string, so a zero byte inside the data does not cut the result
    // short.
    static std::string Text(const std::vector<std::uint8_t>& bytes) {
        return {bytes.begin(), bytes.end()};
    }

    // GoogleTest builds a new fixture object for each test, so no two tests share this helper.
    ArchiveTestFiles files;
};

// Assets are found by the index's "name", not by the path of their zip entry: "item" is known,
// while "text/item.bytes" is not, even though the zip holds an entry of that path. Asking for the
// type of an unknown name gives an empty string.
TEST_F(ArchiveTest, LooksUpAssetsByName) {
    auto archive = Open(WriteSpriteArchive());
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->IsOpen());
    EXPECT_TRUE(archive->Has("item"));
    EXPECT_TRUE(archive->Has("page1"));
    EXPECT_FALSE(archive->Has("text/item.bytes")) << "entry names are not asset names";
    EXPECT_EQ(archive->AssetType("item"), "text");
    EXPECT_EQ(archive->AssetType("page0"), "atlas");
    EXPECT_EQ(archive->AssetType("nothing"), "");

    auto item = archive->ReadBytes("item");
    ASSERT_TRUE(item);
    EXPECT_EQ(Text(*item), "item text");
    auto hen = archive->ReadBytes("hen");
    ASSERT_TRUE(hen);
    EXPECT_EQ(Text(*hen), "{\"legs\": 2}");

    LogCapture logs;
    EXPECT_FALSE(archive->ReadBytes("text/item.bytes"));
    EXPECT_TRUE(logs.Contains("no asset \"text/item.bytes\""));
}

// Sprites are expected page by page: page0's two in their listed order, then page1's one, with the
// text asset between the pages adding nothing.
TEST_F(ArchiveTest, LoadsEverySpriteWithItsRectAndPivotInIndexOrder) {
    auto archive = Open(WriteSpriteArchive());
    ASSERT_TRUE(archive);
    auto sprites = archive->LoadAllSprites();
    ASSERT_EQ(sprites.size(), 3u);

    struct Expected {
        const char* name;
        int x, y, w, h;
        float px, py;
    };
    const Expected expected[] = {{"btn_music", 0, 0, 32, 32, 0.5f, 0.5f},
                                 {"crab", 32, 0, 32, 16, 0.0f, 1.0f},
                                 {"hen", 4, 8, 16, 24, 0.25f, 0.0f}};
    // Indexing expected[] by i is in range only because the size was asserted to be 3 above. A
    // sprite added to the fixture needs a row here and a new count.
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Expected& e = expected[i];
        const Engine::Sprite& s = *sprites[i];
        EXPECT_EQ(s.name, e.name);
        EXPECT_EQ(s.rect.x, e.x) << e.name;
        EXPECT_EQ(s.rect.y, e.y) << e.name;
        EXPECT_EQ(s.rect.width, e.w) << e.name;
        EXPECT_EQ(s.rect.height, e.h) << e.name;
        EXPECT_FLOAT_EQ(s.pivot.x, e.px) << e.name;
        EXPECT_FLOAT_EQ(s.pivot.y, e.py) << e.name;
        EXPECT_TRUE(s.Drawable()) << e.name;
    }
    // One decoded texture per page, shared by its sprites.
    EXPECT_EQ(sprites[0]->texture, sprites[1]->texture);
    // Texture pointers are compared, not contents: sprites of different pages must not share a
    // texture, and the sizes below show which page each one got.
    EXPECT_NE(sprites[0]->texture, sprites[2]->texture);
    EXPECT_EQ(sprites[0]->texture->width(), 64);
    EXPECT_EQ(sprites[0]->texture->height(), 32);
    EXPECT_EQ(sprites[2]->texture->width(), 32);

    // A single sprite comes from the same page while that page is alive.
    auto crab = archive->LoadSprite("crab");
    // The sprites vector still holds page0 at this point, so a second decode would show up as a
    // different texture pointer.
    ASSERT_TRUE(crab);
    EXPECT_EQ(crab->texture, sprites[0]->texture);
    EXPECT_EQ(crab->rect.width, 32);
    EXPECT_EQ(crab->rect.height, 16);
}

// A rect that leaves its page costs only that sprite; its neighbours on the page still load.
// Loading such a sprite by name gives null as well, so both ways of loading apply the same bounds.
TEST_F(ArchiveTest, UnknownSpriteAndSpritesOffTheirPageAreLeftOutWithALogLine) {
    // Each rect breaks one edge of the 64 x 32 page: "wide" ends at x = 40 + 32 = 72, past 64, and
    // "low" ends at y = 30 + 4 = 34, past 32.
    auto archive = Open(WriteSpriteArchive(
        Json::array({Rect("wide", 40, 0, 32, 8, 0.5f, 0.5f), Rect("low", 0, 30, 4, 4, 0, 0)})));
    ASSERT_TRUE(archive);
    LogCapture logs;
    EXPECT_EQ(archive->LoadSprite("seal"), nullptr);
    EXPECT_TRUE(logs.Contains("no sprite \"seal\""));

    auto sprites = archive->LoadAllSprites();
    std::vector<std::string> names;
    for (const auto& s : sprites)
        names.push_back(s->name);
    EXPECT_EQ(names, (std::vector<std::string>{"btn_music", "crab", "hen"}));
    EXPECT_TRUE(logs.Contains("sprite \"wide\" lies outside page \"page0\""));
    EXPECT_TRUE(logs.Contains("sprite \"low\" lies outside page \"page0\""));
    EXPECT_EQ(archive->LoadSprite("wide"), nullptr);
}

// The zip and its index are sound, so the archive opens; the fault appears only when the page is
// decoded.
TEST_F(ArchiveTest, APageThatIsNotAPngGivesNoSprites) {
    Json index = {{"format", 1},
                  {"assets",
                   {{{"name", "page0"},
                     {"type", "atlas"},
                     {"entry", "page0.png"},
                     {"sprites", {Rect("a", 0, 0, 1, 1, 0.5f, 0.5f)}}}}}};
    auto archive = Open(
        files.WriteZip("badpage", {{"index.json", index.dump()}, {"page0.png", "not a picture"}}));
    ASSERT_TRUE(archive);
    LogCapture logs;
    EXPECT_TRUE(archive->LoadAllSprites().empty());
    EXPECT_EQ(archive->LoadSprite("a"), nullptr);
    EXPECT_TRUE(logs.Contains("page0.png is not a readable PNG"));
}

TEST_F(ArchiveTest, LoadsTextAssetsInIndexOrder) {
    Json index = {{"format", 1},
                  {"assets",
                   {{{"name", "gameconfig"}, {"type", "text"}, {"entry", "text/b"}},
                    {{"name", "hen"}, {"type", "data"}, {"entry", "data/hen"}},
                    {{"name", "animals"}, {"type", "text"}, {"entry", "text/a"}}}}};
    // The zip holds text/a before text/b while the index lists them the other way round, so the
    // result shows which order is followed. The length 6 is needed because a string built from the
    // bare literal would stop at the zero byte, after "fi".
    auto archive = Open(files.WriteZip("texts", {{"text/a", "second"},
                                                 {"index.json", index.dump()},
                                                 {"data/hen", "not text"},
                                                 {"text/b", std::string("fi\0rst", 6)}}));
    ASSERT_TRUE(archive);
    auto texts = archive->LoadAllTextAssets();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].name, "gameconfig");
    EXPECT_EQ(Text(texts[0].bytes), std::string("fi\0rst", 6)) << "bytes are read whole";
    EXPECT_EQ(texts[1].name, "animals");
    EXPECT_EQ(Text(texts[1].bytes), "second");
}

// Closing ends reading but not ownership: sprites and bytes already handed out stay usable, names
// can still be looked up, and every load tried afterwards comes back empty and logs.
TEST_F(ArchiveTest, CloseKeepsWhatWasLoadedAndEmptiesLaterLoads) {
    auto archive = Open(WriteSpriteArchive());
    ASSERT_TRUE(archive);
    auto sprites = archive->LoadAllSprites();
    auto item = archive->ReadBytes("item");
    ASSERT_EQ(sprites.size(), 3u);
    // A weak pointer watches the page without keeping it alive, so it can show later when the last
    // owner lets go.
    std::weak_ptr<Engine::Texture> page0 = sprites[0]->texture;

    archive->Close();
    EXPECT_FALSE(archive->IsOpen());
    // Loaded sprites keep their pages; nothing loaded points back into the closed zip.
    EXPECT_FALSE(page0.expired());
    EXPECT_EQ(sprites[1]->texture->width(), 64);
    EXPECT_TRUE(sprites[2]->Drawable());
    ASSERT_TRUE(item);
    EXPECT_EQ(Text(*item), "item text");
    EXPECT_TRUE(archive->Has("item")) << "the index outlives the zip";

    // Capture starts after Close, so the count of four covers just the loads below: one by bytes,
    // one by sprite name and two bulk loads.
    LogCapture logs;
    EXPECT_FALSE(archive->ReadBytes("item"));
    EXPECT_EQ(archive->LoadSprite("crab"), nullptr);
    EXPECT_TRUE(archive->LoadAllSprites().empty());
    EXPECT_TRUE(archive->LoadAllTextAssets().empty());
    EXPECT_EQ(logs.lines.size(), 4u) << "one line per refused load";
    EXPECT_TRUE(logs.Contains("is closed"));

    archive->Close();  // twice is harmless
    // These sprites are the test's last owners of page0. If the archive still held the page after
    // Close, the weak pointer would not expire here.
    sprites.clear();
    EXPECT_TRUE(page0.expired()) << "the archive itself holds no page after Close";
}

// Opening reads the whole zip, so nothing later depends on the file; and a page, once a
// texture, is the same texture for every load until Close.
TEST_F(ArchiveTest, OnceOpenItNeedsNoFileAndEveryLoadSharesItsPages) {
    std::string path = WriteSpriteArchive();
    auto archive = Open(path);
    ASSERT_TRUE(archive);
    // std::filesystem::remove returns true only when it deleted something, so this proves the file
    // existed and is now gone before anything is loaded.
    ASSERT_TRUE(std::filesystem::remove(path));

    auto item = archive->ReadBytes("item");
    ASSERT_TRUE(item);
    EXPECT_EQ(Text(*item), "item text");
    auto hen = archive->LoadJson("hen");
    ASSERT_TRUE(hen && hen->ok());
    EXPECT_EQ(hen->root.at("legs"), 2);

    auto first = archive->LoadAllSprites();
    ASSERT_EQ(first.size(), 3u);
    // Kept as a raw pointer so that the test itself does not hold the page. After the clear below,
    // only the archive can be keeping that texture for crab to receive.
    const Engine::Texture* page0 = first[0]->texture.get();
    first.clear();  // nothing but the archive holds the pages now
    auto crab = archive->LoadSprite("crab");
    ASSERT_TRUE(crab);
    EXPECT_EQ(crab->texture.get(), page0);
    EXPECT_EQ(crab->texture->width(), 64);
    EXPECT_EQ(archive->LoadAllSprites().size(), 3u);
}

// Separates two kinds of failure. Text that does not parse still yields a result, with ok() false
// and a null root, and logs nothing; a wrong type, an unknown name or a closed archive yields null
// and one log line.
TEST_F(ArchiveTest, JsonAssetsComeParsedAndTheRestRefuseWithALogLine) {
    Json index = {{"format", 1},
                  {"assets",
                   {{{"name", "view"}, {"type", "layout"}, {"entry", "layout/view.json"}},
                    {{"name", "hen"}, {"type", "data"}, {"entry", "data/hen.json"}},
                    {{"name", "broken"}, {"type", "data"}, {"entry", "data/broken.json"}},
                    {{"name", "item"}, {"type", "text"}, {"entry", "text/item.bytes"}},
                    {{"name", "rig"}, {"type", "skeleton"}, {"entry", "skeleton/rig.json"}}}}};
    // The text asset's content is "{}", which is valid JSON, so its refusal below must come from
    // its type in the index and not from parsing.
    auto archive = Open(files.WriteZip("json", {{"index.json", index.dump()},
                                                {"layout/view.json", R"({"name": "View"})"},
                                                {"data/hen.json", R"({"legs": 2})"},
                                                {"data/broken.json", R"({"legs": )"},
                                                {"text/item.bytes", "{}"},
                                                {"skeleton/rig.json", R"({"bones": []})"}}));
    ASSERT_TRUE(archive);
    LogCapture logs;
    auto view = archive->LoadJson("view");
    ASSERT_TRUE(view && view->ok()) << (view ? view->error : "null");
    EXPECT_EQ(view->root.at("name"), "View");
    auto hen = archive->LoadJson("hen");
    ASSERT_TRUE(hen && hen->ok());
    EXPECT_EQ(hen->root.at("legs"), 2);
    // The second argument names the type the caller expects; here it agrees with the index, so the
    // skeleton loads.
    auto rig = archive->LoadJson("rig", "skeleton");
    ASSERT_TRUE(rig && rig->ok()) << (rig ? rig->error : "null");
    EXPECT_TRUE(rig->root.at("bones").is_array());
    // Bad JSON is the caller's to report, in its own terms.
    auto broken = archive->LoadJson("broken");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->ok());
    EXPECT_TRUE(broken->root.is_null());
    EXPECT_TRUE(logs.lines.empty());

    EXPECT_EQ(archive->LoadJson("item"), nullptr);
    EXPECT_TRUE(logs.Contains("asset \"item\" is of type \"text\", not JSON"));
    EXPECT_EQ(archive->LoadJson("nothing"), nullptr);
    EXPECT_TRUE(logs.Contains("no asset \"nothing\""));
    // Asked for one type of JSON, another is refused too, and says so.
    EXPECT_TRUE(archive->LoadJson("view", "layout"));
    EXPECT_EQ(archive->LoadJson("hen", "layout"), nullptr);
    EXPECT_TRUE(logs.Contains("asset \"hen\" is of type \"data\", not \"layout\""));
    archive->Close();
    EXPECT_EQ(archive->LoadJson("view"), nullptr);
    EXPECT_TRUE(logs.Contains("is closed"));
    // The four lines are the text asset, the unknown name, the data asset asked for as a layout,
    // and the load after Close. The broken JSON adds none.
    EXPECT_EQ(logs.lines.size(), 4u);
}

TEST_F(ArchiveTest, ACorruptEntryReadsAsEmptyAndTheRestStillReads) {
    std::string path = WriteSpriteArchive();
    // Damage the stored bytes of one entry; its CRC no longer matches.
    std::string zip = ArchiveTestFiles::ReadFile(path);
    // The search works because the item is stored uncompressed. It must be checked before use,
    // since indexing with npos would be out of range.
    std::size_t at = zip.find("item text");
    ASSERT_NE(at, std::string::npos);
    // Replaces one byte without changing the length, so every offset and size in the zip stays
    // right and only the checksum disagrees.
    zip[at] = 'X';
    files.WriteFile("sprites", zip);

    auto archive = Open(path);
    ASSERT_TRUE(archive);
    LogCapture logs;
    EXPECT_FALSE(archive->ReadBytes("item"));
    EXPECT_TRUE(logs.Contains("cannot read \"text/item.bytes\": CRC error"));
    // The item is the one text asset in this archive, so leaving it out gives an empty list. The
    // data asset and both pages are untouched and still read.
    EXPECT_TRUE(archive->LoadAllTextAssets().empty());
    EXPECT_TRUE(archive->ReadBytes("hen"));
    EXPECT_EQ(archive->LoadAllSprites().size(), 3u);
}

// The declared size of an entry disagrees with its data; both headers agree with each other, so
// the zip opens and only reading the entry shows it.
TEST_F(ArchiveTest, AnEntryWithAWrongSizeIsRefused) {
    // "item text" is 9 bytes, so the sizes declared are 109 (too many) and 5 (too few), each tried
    // stored and deflated. The last case declares 2147483647 bytes and is expected to be turned
    // away for its size alone.
    const struct {
        bool deflate;
        std::uint32_t size;
        const char* expected;
    } cases[] = {{false, 9 + 100, "cannot read \"text/item.bytes\""},
                 {false, 9 - 4, "cannot read \"text/item.bytes\""},
                 {true, 9 + 100, "cannot read \"text/item.bytes\""},
                 {true, 9 - 4, "cannot read \"text/item.bytes\""},
                 {true, 0x7fffffff, "bytes is too large"}};
    for (const auto& c : cases) {
        std::string path = WriteSpriteArchive(Json::array(), c.deflate);
        std::string zip = ArchiveTestFiles::ReadFile(path);
        // A fatal assertion inside a helper only returns from that helper. This wrapper stops the
        // test too, so it does not go on with a zip whose headers were not changed.
        ASSERT_NO_FATAL_FAILURE(ArchiveTestFiles::SetDeclaredSize(zip, "text/item.bytes", c.size));
        files.WriteFile("sprites", zip);

        TestSupport::LogCapture logs;
        std::string error;
        auto archive = Archive::OpenFile(path, error);
        ASSERT_TRUE(archive) << error;
        EXPECT_FALSE(archive->ReadBytes("item")) << c.size;
        EXPECT_TRUE(logs.Contains(c.expected)) << c.size;
        // One wrong size must not spoil its neighbours: another entry of the same zip still reads.
        EXPECT_TRUE(archive->ReadBytes("hen")) << c.size;
    }
}

}  // namespace

// Every sprite of a damaged page asks for the page again; the archive says what is wrong once.
TEST_F(ArchiveTest, ADamagedPageIsReportedOnceHoweverOftenItsSpritesAreAsked) {
    Json sprites = Json::array();
    // All four sprites use the same 1 x 1 rect, which lies inside the page, so only the page's own
    // damage can make them fail.
    for (const char* name : {"a", "b", "c", "d"})
        sprites.push_back(Rect(name, 0, 0, 1, 1, 0.5f, 0.5f));
    Json index = {
        {"format", 1},
        {"assets",
         {{{"name", "page0"}, {"type", "atlas"}, {"entry", "page0.png"}, {"sprites", sprites}}}}};
    // The page is stored, so a byte changed in the middle of it fails its CRC.
    std::string png = ArchiveTestFiles::Png(16, 16);
    std::string good = ArchiveTestFiles::ReadFile(
        files.WriteZip("good", {{"index.json", index.dump()}, {"page0.png", png}}));
    // Finds the page's bytes inside the zip and flips bits in the middle one. XOR with a nonzero
    // value always changes the byte, so the damage cannot turn out to be no change.
    std::string crc = good;
    crc[good.find(png) + png.size() / 2] ^= 0x5a;
    // The two cases fail at different stages: the first when the entry is read and its checksum
    // compared, the second after a good read, when the bytes are decoded as a PNG.
    const struct {
        std::string path;
        const char* expected;
    } cases[] = {{files.WriteFile("crc", crc), "cannot read \"page0.png\": CRC error"},
                 {files.WriteZip("notpng", {{"index.json", index.dump()}, {"page0.png", "text"}}),
                  "page0.png is not a readable PNG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case opens its own archive and captures its own log, so the single line expected
        // below belongs to that case alone.
        auto archive = Open(c.path);
        ASSERT_TRUE(archive);
        LogCapture logs;
        EXPECT_TRUE(archive->LoadAllSprites().empty());
        for (const char* name : {"a", "b", "c", "d"})
            EXPECT_EQ(archive->LoadSprite(name), nullptr);
        EXPECT_TRUE(archive->LoadAllSprites().empty());
        // Two bulk loads and four loads by name all needed the same page, yet one line is
        // expected. The count is asserted first because the checks below index lines[0].
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_EQ(logs.lines[0].level, Engine::LogLevel::Error);
        EXPECT_TRUE(logs.Contains(c.expected)) << logs.lines[0].message;
    }
}
