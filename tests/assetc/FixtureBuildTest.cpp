// Builds the fixture content once per test process and checks what lands in the data folder.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "TestContent.h"
#include "ZipContents.h"
#include "assetc/ArchiveWriter.h"
#include "assetc/AtlasPacker.h"
#include "assetc/Builder.h"
#include "platform/assets/ArchiveFormat.h"
#include "platform/assets/ScrambleSettings.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Paths below the output folder. The index test compares this list with the files really written,
// so a fixture that adds or drops an archive needs a change here too.
const std::vector<std::string> kArchives = {"StreamingAssets",           "assets/font/myfont",
                                            "assets/sprite/testscene",   "assets/sprite/testsheet",
                                            "prefabs/config/gameconfig", "prefabs/ui/testview"};

// Channels are ints so that a failure message prints numbers; bytes would be streamed as
// characters.
struct Rgba {
    int r, g, b, a;
};

// One decoded atlas page.
struct Page {
    // These sizes and the pixels below stay together: rows from the top, four bytes to a pixel,
    // with no gap between rows.
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    // On a page 64 wide, pixel (3, 2) starts at byte (2 * 64 + 3) * 4 = 524. The point must lie on
    // the page, as no bounds are checked.
    Rgba At(int x, int y) const {
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Asks for four channels whatever the PNG holds, since At steps by four bytes; n merely receives
// the file's own count. If decoding fails, px stays empty.
Page Decode(const std::vector<std::uint8_t>& png) {
    Page page;
    int n = 0;
    stbi_uc* data =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &page.w, &page.h, &n, 4);
    // Copied into the vector, so stb's buffer can be released right after and the page owns its
    // pixels.
    if (data) page.px.assign(data, data + static_cast<std::size_t>(page.w) * page.h * 4);
    stbi_image_free(data);
    return page;
}

// Compares each channel on its own, limits included: against 255 with the default tolerance, 252
// passes and 251 does not. Alpha is left out, so callers check it themselves.
bool Near(Rgba c, int r, int g, int b, int tolerance = 3) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

class FixtureBuildTest : public ::testing::Test {
  protected:
    // Set before the first test and shared by the rest, so tests may read these folders but not
    // change them. The test that needs a second build makes its own scratch folder.
    static inline fs::path out_, work_;

    static void SetUpTestSuite() {
        fs::path root = TestContent::Scratch("fixture");
        out_ = root / "out";
        work_ = root / "work";
        Assetc::Builder::Build({TestContent::Fixtures(), out_, work_});
    }
    static void TearDownTestSuite() { TestContent::RemoveScratch(); }

    static json Index(const ZipContents& zip) { return json::parse(zip.Text("index.json")); }

    // Returns a reference into the index, which therefore has to outlive the result.
    static const json& Asset(const json& index, const std::string& name) {
        for (const json& a : index["assets"])
            if (a["name"] == name) return a;
        // Static, so the reference stays valid after the return. It is a JSON null, which callers
        // detect with is_object().
        static const json none;
        return none;
    }

    // The sprite entry and its decoded page, found by name across a sheet's pages.
    static std::pair<json, Page> Sprite(const std::string& sheet, const std::string& name) {
        ZipContents zip(out_ / ("assets/sprite/" + sheet));
        const json index = Index(zip);
        // A sheet may spill over several pages, so the search goes through the sprites of each
        // atlas asset and decodes just the page that holds the match. The entry is returned as a
        // copy and outlives the index.
        for (const json& a : index["assets"])
            for (const json& s : a["sprites"])
                if (s["name"] == name) return {s, Decode(zip.entries().at(a["entry"]))};
        // A null entry with an empty page; check is_object() before reading a pixel from it.
        return {};
    }

    // Takes a position counted from the sprite's own top left corner and adds its place on the
    // page, so the tests hold wherever the packer puts the sprite.
    static Rgba SpritePixel(const std::pair<json, Page>& sprite, int x, int y) {
        return sprite.second.At(sprite.first["x"].get<int>() + x, sprite.first["y"].get<int>() + y);
    }
};

TEST_F(FixtureBuildTest, EveryArchiveHasAnIndexNamingItsEntries) {
    std::set<std::string> written;
    // Folders are skipped and paths made relative with forward slashes, to match the form used in
    // kArchives.
    for (const auto& e : fs::recursive_directory_iterator(out_))
        if (e.is_regular_file()) written.insert(fs::relative(e.path(), out_).generic_string());
    // Comparing whole sets catches a stray file as well as a missing archive.
    EXPECT_EQ(written, std::set<std::string>(kArchives.begin(), kArchives.end()));

    for (const std::string& archive : kArchives) {
        SCOPED_TRACE(archive);
        ZipContents zip(out_ / archive);
        ASSERT_TRUE(zip.ok()) << zip.error();
        ASSERT_TRUE(zip.Has(Engine::ArchiveFormat::kIndexEntry));
        json index = Index(zip);
        EXPECT_EQ(index["format"], Engine::ArchiveFormat::kVersion);
        ASSERT_FALSE(index["assets"].empty());
        // Starts with the index's own entry, which is in the zip although the index does not list
        // it among its assets.
        std::set<std::string> names, entries = {Engine::ArchiveFormat::kIndexEntry};
        for (const json& a : index["assets"]) {
            // insert() reports false for a name already present, so this fails on duplicates
            // within an archive.
            EXPECT_TRUE(names.insert(a["name"].get<std::string>()).second) << a["name"];
            std::string entry = a["entry"];
            EXPECT_TRUE(Assetc::ArchiveWriter::IsSafeEntryName(entry)) << entry;
            EXPECT_TRUE(zip.Has(entry)) << entry;
            entries.insert(entry);
        }
        // The loop above shows that each listed entry exists; this set shows the reverse, that the
        // zip holds nothing unlisted.
        std::set<std::string> inZip;
        for (const auto& [name, bytes] : zip.entries())
            inZip.insert(name);
        EXPECT_EQ(inZip, entries) << "entries the index does not name";
    }
}

TEST_F(FixtureBuildTest, SpriteRectsLieInsideTheirPagesApartFromEachOther) {
    constexpr int pad = Assetc::AtlasPacker::kPadding;
    for (const std::string sheet : {"testsheet", "testscene"}) {
        ZipContents zip(out_ / ("assets/sprite/" + sheet));
        const json index = Index(zip);
        for (const json& a : index["assets"]) {
            ASSERT_EQ(a["type"], "atlas");
            Page page = Decode(zip.entries().at(a["entry"]));
            ASSERT_GT(page.w, 0) << "page does not decode";
            // Started afresh for each page, since rectangles on different pages may share
            // coordinates.
            std::vector<Assetc::PixelRect> rects;
            for (const json& s : a["sprites"]) {
                Assetc::PixelRect r{s["x"], s["y"], s["w"], s["h"]};
                // The four checks keep one padding free between the sprite and each edge of the
                // page.
                EXPECT_GE(r.x, pad) << s["name"];
                EXPECT_GE(r.y, pad) << s["name"];
                EXPECT_LE(r.x + r.w + pad, page.w) << s["name"];
                EXPECT_LE(r.y + r.h + pad, page.h) << s["name"];
                // Each rectangle meets those already seen on its page, so a pair is tested once.
                // It is enough to be clear on one side: a neighbour to the right of a sprite at x
                // 10, 128 wide, must start at 138 plus the padding or later.
                for (const Assetc::PixelRect& o : rects)
                    EXPECT_TRUE(r.x >= o.x + o.w + pad || o.x >= r.x + r.w + pad ||
                                r.y >= o.y + o.h + pad || o.y >= r.y + r.h + pad)
                        << s["name"] << " overlaps or touches another sprite";
                rects.push_back(r);
            }
        }
    }
}

TEST_F(FixtureBuildTest, SpritesCarryTheirPaintAndPivots) {
    struct Case {
        const char* sheet;
        const char* sprite;
        // Rows with 0 probe a second pixel of a sprite whose size an earlier row has checked.
        int w, h;       // size, unless 0
        // Fractions of the sprite's size, with y measured up from the bottom edge. The star's
        // marker is at (70, 99) in a 140 x 132 sprite: 70 / 140 = 0.5 and (132 - 99) / 132 = 0.25.
        // A pivot may lie outside the sprite: the beach's 2.0 is 200 pixels above the bottom of an
        // image 100 high.
        double px, py;  // expected pivot
        // Unlike the pivot, y counts down from the top here.
        int x, y;       // a pixel inside the sprite
        int r, g, b;    // its colour, opaque
    };
    const Case cases[] = {
        {"testsheet", "ball", 128, 128, 0.5, 0.5, 64, 64, 0xff, 0x7b, 0x6b},     // coral body
        {"testsheet", "ball", 0, 0, 0.5, 0.5, 46, 42, 0xff, 0xab, 0x9f},         // highlight
        {"testsheet", "star", 140, 132, 0.5, 0.25, 70, 70, 0xff, 0xd3, 0x4d},    // pivot marker
        {"testsheet", "button", 160, 160, 0.5, 0.25, 80, 80, 0xff, 0xf4, 0xd6},  // in moved group
        {"testsheet", "button", 0, 0, 0.5, 0.25, 30, 40, 0x8f, 0xd3, 0xff},
        // The crab's sprite is cut to its body (180 px + outline), without its own claw.
        {"testscene", "Crab", 186, 126, 0.5, 13.0 / 126, 68, 53, 0x3b, 0x2a, 0x20},  // an eye
        {"testscene", "LeftHand", 66, 66, 53.0 / 66, 23.0 / 66, 33, 33, 0xff, 0x7b, 0x6b},
        {"testscene", "beach", 600, 100, 0.5, 2.0, 300, 50, 0xff, 0xf4, 0xd6},  // sand only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + ":" + c.sprite);
        auto sprite = Sprite(c.sheet, c.sprite);
        // Stops before the fields and pixels of a missing sprite are read.
        ASSERT_TRUE(sprite.first.is_object()) << "sprite missing";
        if (c.w) {
            EXPECT_EQ(sprite.first["w"], c.w);
            EXPECT_EQ(sprite.first["h"], c.h);
        }
        // Some pivots, such as 13 / 126, have no finite decimal form, hence a tolerance.
        EXPECT_NEAR(sprite.first["pivot"][0].get<double>(), c.px, 1e-5);
        EXPECT_NEAR(sprite.first["pivot"][1].get<double>(), c.py, 1e-5);
        Rgba p = SpritePixel(sprite, c.x, c.y);
        EXPECT_EQ(p.a, 255);
        EXPECT_TRUE(Near(p, c.r, c.g, c.b)) << p.r << "," << p.g << "," << p.b;
    }
}

// The probed row, 102, is three pixels below the marker's centre, within its radius of 4, so a
// marker that was drawn would show there. The page scan afterwards looks for marker green anywhere
// else.
TEST_F(FixtureBuildTest, PivotMarkersAreNeverDrawn) {
    // Below the star's inner corner, where its marker (r = 4 about 70, 99) sits, all is clear.
    EXPECT_EQ(SpritePixel(Sprite("testsheet", "star"), 70, 102).a, 0);
    for (const std::string sheet : {"testsheet", "testscene"}) {
        ZipContents zip(out_ / ("assets/sprite/" + sheet));
        Page page = Decode(zip.entries().at("atlas/page0.png"));
        int green = 0;
        for (int y = 0; y < page.h; ++y)
            for (int x = 0; x < page.w; ++x) {
                Rgba c = page.At(x, y);
                // Adds 1 for each visible pixel that is strongly green and little else. The
                // button's light blue (0x8f, 0xd3, 0xff) has green 211, above 200, but its red and
                // blue rule it out.
                green += c.a > 0 && c.g > 200 && c.r < 80 && c.b < 80;
            }
        EXPECT_EQ(green, 0) << sheet;
    }
}

TEST_F(FixtureBuildTest, EdgePixelsKeepTheirColourInStraightAlpha) {
    // The ball's rim fades out in the outline colour; premultiplied pixels would be darker.
    auto ball = Sprite("testsheet", "ball");
    int rim = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            Rgba c = SpritePixel(ball, x, y);
            // Keeps the half-transparent rim. Nearly opaque pixels prove little: at alpha 230 the
            // outline's red of 59 would be 53 if premultiplied, within the tolerance of 12. At
            // alpha 128 it would be about 30 and fail.
            if (c.a < 40 || c.a > 215) continue;
            ++rim;
            EXPECT_TRUE(Near(c, 0x3b, 0x2a, 0x20, 12)) << x << "," << y << " a=" << c.a;
        }
    // Without this the test would pass on a ball with no soft edge, as the loop would have skipped
    // each pixel.
    EXPECT_GT(rim, 20);
}

TEST_F(FixtureBuildTest, LayoutCarriesTheSceneTreeAndItsSprites) {
    ZipContents zip(out_ / "prefabs/ui/testview");
    json index = Index(zip);
    ASSERT_EQ(index["assets"].size(), 1u);
    EXPECT_EQ(index["assets"][0]["name"], "testview");
    EXPECT_EQ(index["assets"][0]["type"], "layout");
    json layout = json::parse(zip.Text(index["assets"][0]["entry"]));
    EXPECT_EQ(layout["name"], "TestView");
    // The key is absent from the built layout; the font appears instead among testview's
    // dependencies in the manifest.
    EXPECT_FALSE(layout.contains("usesFont"));

    // Found by position, so the order of children in the fixture layout matters. The references
    // here and below point into layout, which must stay unchanged while they are used.
    const json& beach = layout["children"][2];
    EXPECT_EQ(beach["name"], "Beach");  // renamed by the layout
    // JSON numbers compare by value, so it makes no difference whether the file says -2 or -2.0.
    EXPECT_EQ(beach["transform"]["position"], json({0, -2, 1}));
    EXPECT_EQ(beach["transform"]["scale"], json({1, 1, 1}));  // kept from the scene
    struct Case {
        const json* object;
        const char* name;
        // Relative to the parent, at 100 pixels to a unit, with y turned to point up. For the
        // claw: (210 - 300) / 100 = -0.9 and (300 - 230) / 100 = 0.7.
        double x, y;
        const char* sprite;
    };
    const json& crab = beach["children"][0];
    const json& hand = crab["children"][0];
    const Case cases[] = {
        {&beach, "Beach", 0, -2, "assets/sprite/testscene:beach"},
        // The crab turns about its feet at (300, 300) on a 600 x 400 page: one unit below the
        // middle.
        {&crab, "Crab", 0, -1, "assets/sprite/testscene:Crab"},
        // The claw's pivot at (210, 230), relative to the crab's.
        {&hand, "LeftHand", -0.9, 0.7, "assets/sprite/testscene:LeftHand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((*c.object)["name"], c.name);
        EXPECT_NEAR((*c.object)["transform"]["position"][0].get<double>(), c.x, 1e-9);
        EXPECT_NEAR((*c.object)["transform"]["position"][1].get<double>(), c.y, 1e-9);
        // Has to hold before component 0 is read below.
        ASSERT_EQ((*c.object)["components"].size(), 1u);
        EXPECT_EQ((*c.object)["components"][0]["type"], "SpriteRenderer");
        EXPECT_EQ((*c.object)["components"][0]["sprite"], c.sprite);
    }
    // The claw ends the chain from beach to crab to hand.
    EXPECT_TRUE(hand["children"].empty());
}

TEST_F(FixtureBuildTest, ManifestListsEveryArchiveWithItsDependencies) {
    ZipContents zip(out_ / Engine::ArchiveFormat::kManifestArchive);
    json index = Index(zip);
    ASSERT_EQ(index["assets"].size(), 1u);
    EXPECT_EQ(index["assets"][0]["type"], "manifest");
    json manifest = json::parse(zip.Text(index["assets"][0]["entry"]));
    // A list of pairs that each begin with a string becomes a JSON object. The empty lists are
    // spelled json::array() because bare braces would give null.
    json expected = {
        {"assets/font/myfont", json::array()},
        {"assets/sprite/testscene", json::array()},
        {"assets/sprite/testsheet", json::array()},
        {"prefabs/config/gameconfig", json::array()},
        {"prefabs/ui/testview",
         {"assets/font/myfont", "assets/sprite/testscene", "assets/sprite/testsheet"}}};
    // The manifest's own archive is not in the list. Key order is irrelevant, but the dependencies
    // form an array and must come in this order.
    EXPECT_EQ(manifest["archives"], expected);
}

TEST_F(FixtureBuildTest, ConfigurationFilesAreScrambledAndRestore) {
    ZipContents zip(out_ / "prefabs/config/gameconfig");
    json index = Index(zip);
    fs::path source = TestContent::Fixtures() / "config" / "gameconfig";
    std::vector<fs::path> files = Assetc::FileIo::ListFiles(source);
    // Tied to the fixture folder: adding a configuration file changes this number and the total at
    // the end of the test.
    ASSERT_EQ(files.size(), 30u);
    // The loop walks files and assets by one index, so both lists need the same length.
    ASSERT_EQ(index["assets"].size(), files.size());
    int changed = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const json& asset = index["assets"][i];
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_EQ(asset["name"], files[i].stem().string());  // in file-name order
        EXPECT_EQ(asset["type"], "text");
        Assetc::Bytes plain = Assetc::FileIo::Read(files[i]);
        // A copy, because Scramble changes the bytes in place further down.
        Assetc::Bytes stored = zip.entries().at(asset["entry"]);
        // Equal sizes let the loop below index both buffers with b.
        ASSERT_EQ(stored.size(), plain.size());
        int differing = 0;
        for (std::size_t b = 0; b < plain.size(); ++b)
            differing += stored[b] != plain[b];
        // The position counts from 0, so a file of exactly kPosition bytes has no byte there and
        // is stored unchanged; one byte more and a single byte differs.
        EXPECT_EQ(differing, plain.size() > Engine::ScrambleSettings::kPosition ? 1 : 0);
        changed += differing;
        // The same call both scrambles and restores: applied to the stored bytes, it must give
        // back the source.
        Engine::ScrambleSettings::Scramble(stored);
        EXPECT_EQ(stored, plain);
    }
    EXPECT_EQ(changed, 28);  // all but the two files too short to reach the scrambled byte
}

TEST_F(FixtureBuildTest, FontArchiveHoldsTheFontAndItsLicence) {
    ZipContents zip(out_ / "assets/font/myfont");
    json index = Index(zip);
    const json& font = Asset(index, "myfont.ttf");
    // Asset returns null for an unknown name, so this stops the test before the entry is looked
    // up.
    ASSERT_TRUE(font.is_object());
    EXPECT_EQ(font["type"], "font");
    // Byte for byte the system's DejaVu Sans, which therefore has to be installed where the test
    // runs.
    EXPECT_EQ(zip.entries().at(font["entry"]),
              Assetc::FileIo::Read("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    fs::path licence = "/usr/share/doc/fonts-dejavu-core/copyright";
    // The licence is compared only where the system has this file; elsewhere the check is passed
    // over.
    if (fs::exists(licence)) {
        EXPECT_EQ(zip.entries().at(Asset(index, "licence")["entry"]),
                  Assetc::FileIo::Read(licence));
    }
}

TEST_F(FixtureBuildTest, UnzipAcceptsEveryArchive) {
    // The shell's lookup returns 0 when the program is found; without it the test is skipped, not
    // failed.
    if (std::system("command -v unzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no unzip here";
    for (const std::string& archive : kArchives) {
        // With -t, unzip checks each entry against its stored checksum and extracts nothing. This
        // adds a second reader besides ZipContents.
        std::string cmd = "unzip -tq '" + (out_ / archive).string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << archive;
    }
}

TEST_F(FixtureBuildTest, BuildingAgainElsewhereGivesTheSameBytes) {
    fs::path other = TestContent::Scratch("again");
    // The folders are named differently from the first build's out and work, so an output path
    // that found its way into an archive would show as a difference.
    Assetc::Builder::Build({TestContent::Fixtures(), other / "data", other / "bookkeeping"});
    for (const std::string& archive : kArchives)
        EXPECT_EQ(Assetc::FileIo::Read(out_ / archive),
                  Assetc::FileIo::Read(other / "data" / archive))
            << archive;
}

// These files belong in the work folder alone; the index test's exact file list already keeps them
// out of the shipped data.
TEST_F(FixtureBuildTest, WorkFolderKeepsTheBookkeeping) {
    for (const char* file : {"outputs.txt", "sprites/testsheet/page0.png",
                             "sprites/testscene/page0.png", "scenes/testscene/beach.json"})
        EXPECT_TRUE(fs::is_regular_file(work_ / file)) << file;
}

}  // namespace
