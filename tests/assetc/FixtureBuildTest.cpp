// Builds the fixture content once per test process and checks what lands in the data folder.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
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

// Paths below the output folder. The first test compares them with the files found there, in both
// directions, so a fixture that adds or drops an archive needs a change here too.
const std::vector<std::string> kArchives = {"StreamingAssets",           "assets/font/myfont",
                                            "assets/sprite/testscene",   "assets/sprite/testsheet",
                                            "prefabs/config/gameconfig", "prefabs/ui/testview"};

// Plain ints, so differences can go negative and values print as numbers rather than characters.
struct Rgba {
    int r, g, b, a;
};

// One decoded atlas page.
struct Page {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    // Rows run from the top with four bytes per pixel: on a page 10 wide, (2, 1) starts at byte
    // 48. Nothing checks the range, so callers must stay on the page.
    Rgba At(int x, int y) const {
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Asks for four channels whatever the PNG stores, since At relies on four bytes per pixel. If
// decoding fails, px stays empty.
Page Decode(const std::vector<std::uint8_t>& png) {
    Page page;
    int n = 0;
    stbi_uc* data =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &page.w, &page.h, &n, 4);
    if (data) page.px.assign(data, data + static_cast<std::size_t>(page.w) * page.h * 4);
    stbi_image_free(data);
    return page;
}

// What a linearly filtering GPU reads at the page point (u, v), in pixels from the page's top
// left: the four nearest texels, weighted, each channel on its own, clamped to the page.
struct Sample {
    double r = 0, g = 0, b = 0, a = 0;
};

// Texel centres lie at half pixels, hence the shift by 0.5: u = 3.0 gives fx = 2.5, so texels 2
// and 3 count half each. At u = 0 the pair is -1 and 0, and clamping reads texel 0 for both.
Sample Bilinear(const Page& page, double u, double v) {
    double fx = u - 0.5, fy = v - 0.5;
    // Rounds down rather than towards zero: -0.5 must give -1 with tx = 0.5, where truncation
    // would give 0 and a negative weight.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    double tx = fx - x0, ty = fy - y0;
    Sample out;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            // The four weights add up to 1, so an even area comes back unchanged.
            double w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            Rgba c = page.At(std::clamp(x0 + i, 0, page.w - 1), std::clamp(y0 + j, 0, page.h - 1));
            out.r += w * c.r;
            out.g += w * c.g;
            out.b += w * c.b;
            out.a += w * c.a;
        }
    return out;
}

// Compares colour only; alpha has to be checked by the caller.
bool Near(Rgba c, int r, int g, int b, int tolerance = 3) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

// All tests share one build, made before the first of them runs. They must treat out_ and work_ as
// read-only, or the result of one test would depend on which ran before it.
class FixtureBuildTest : public ::testing::Test {
  protected:
    static inline fs::path out_, work_;

    static void SetUpTestSuite() {
        fs::path root = TestContent::Scratch("fixture");
        out_ = root / "out";
        work_ = root / "work";
        Assetc::Builder::Build({TestContent::Fixtures(), out_, work_});
    }
    static void TearDownTestSuite() { TestContent::RemoveScratch(); }

    static json Index(const ZipContents& zip) { return json::parse(zip.Text("index.json")); }

    // Returns a reference into index, which must outlive it. A name that is not found gives a null
    // value, so callers can test is_object().
    static const json& Asset(const json& index, const std::string& name) {
        for (const json& a : index["assets"])
            if (a["name"] == name) return a;
        static const json none;
        return none;
    }

    // The sprite entry and its decoded page, found by name across a sheet's pages.
    static std::pair<json, Page> Sprite(const std::string& sheet, const std::string& name) {
        // The entry and the page are returned as copies, since the archive and its index are gone
        // once this returns. Without a match the entry is null and the page is empty.
        ZipContents zip(out_ / ("assets/sprite/" + sheet));
        const json index = Index(zip);
        for (const json& a : index["assets"])
            for (const json& s : a["sprites"])
                if (s["name"] == name) return {s, Decode(zip.entries().at(a["entry"]))};
        return {};
    }

    // Turns a position counted from the sprite's own top left corner into one on the page, using
    // the rectangle from the index.
    static Rgba SpritePixel(const std::pair<json, Page>& sprite, int x, int y) {
        return sprite.second.At(sprite.first["x"].get<int>() + x, sprite.first["y"].get<int>() + y);
    }
};

TEST_F(FixtureBuildTest, EveryArchiveHasAnIndexNamingItsEntries) {
    // Compared as a whole set, so a stray file in the output folder fails as surely as a missing
    // archive.
    std::set<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(out_))
        if (e.is_regular_file()) written.insert(fs::relative(e.path(), out_).generic_string());
    EXPECT_EQ(written, std::set<std::string>(kArchives.begin(), kArchives.end()));

    for (const std::string& archive : kArchives) {
        SCOPED_TRACE(archive);
        ZipContents zip(out_ / archive);
        ASSERT_TRUE(zip.ok()) << zip.error();
        ASSERT_TRUE(zip.Has(Engine::ArchiveFormat::kIndexEntry));
        json index = Index(zip);
        EXPECT_EQ(index["format"], Engine::ArchiveFormat::kVersion);
        ASSERT_FALSE(index["assets"].empty());
        // Starts with the index's own entry, which is in the archive but is not listed as an
        // asset.
        std::set<std::string> names, entries = {Engine::ArchiveFormat::kIndexEntry};
        for (const json& a : index["assets"]) {
            // The insertion reports false when the name is already there, so this catches two
            // assets of one name in an archive.
            EXPECT_TRUE(names.insert(a["name"].get<std::string>()).second) << a["name"];
            std::string entry = a["entry"];
            EXPECT_TRUE(Assetc::ArchiveWriter::IsSafeEntryName(entry)) << entry;
            EXPECT_TRUE(zip.Has(entry)) << entry;
            entries.insert(entry);
        }
        std::set<std::string> inZip;
        for (const auto& [name, bytes] : zip.entries())
            inZip.insert(name);
        // The check inside the loop finds entries that are named but absent; this comparison also
        // finds ones that are present but unnamed.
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
            // Starts anew for each page, because sprites on different pages may have the same
            // coordinates.
            std::vector<Assetc::PixelRect> rects;
            for (const json& s : a["sprites"]) {
                Assetc::PixelRect r{s["x"], s["y"], s["w"], s["h"]};
                EXPECT_GE(r.x, pad) << s["name"];
                EXPECT_GE(r.y, pad) << s["name"];
                // Padding must fit on this side as well, so it is added to the far edge before
                // comparing with the page size.
                EXPECT_LE(r.x + r.w + pad, page.w) << s["name"];
                EXPECT_LE(r.y + r.h + pad, page.h) << s["name"];
                // Each sprite owns the padding around it.
                for (const Assetc::PixelRect& o : rects)
                    EXPECT_TRUE(r.x >= o.x + o.w + 2 * pad || o.x >= r.x + r.w + 2 * pad ||
                                r.y >= o.y + o.h + 2 * pad || o.y >= r.y + r.h + 2 * pad)
                        << s["name"] << " overlaps another sprite's padding";
                // Added only after the comparison, so no rectangle meets itself and each pair is
                // checked once. The gap demanded above is two paddings, one for each sprite:
                // beside a sprite 20 wide at x = 10, the next may start at 30 + 2 * pad at the
                // earliest.
                rects.push_back(r);
            }
        }
    }
}

TEST_F(FixtureBuildTest, SpritesCarryTheirPaintAndPivots) {
    struct Case {
        const char* sheet;
        const char* sprite;
        int w, h;       // size, unless 0
        double px, py;  // expected pivot
        int x, y;       // a pixel inside the sprite
        int r, g, b;    // its colour, opaque
    };
    // Pivots are fractions of the sprite's size, with y counted from the bottom. The star's marker
    // is 99 px down a height of 132, so y is (132 - 99) / 132 = 0.25. A pivot may lie outside its
    // sprite: the beach's 2.0 is 200 px above the bottom of a sprite 100 px tall.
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
        // Stops at a missing sprite, because reading a pixel from the empty page would go out of
        // range.
        ASSERT_TRUE(sprite.first.is_object()) << "sprite missing";
        if (c.w) {
            EXPECT_EQ(sprite.first["w"], c.w);
            EXPECT_EQ(sprite.first["h"], c.h);
        }
        EXPECT_NEAR(sprite.first["pivot"][0].get<double>(), c.px, 1e-5);
        EXPECT_NEAR(sprite.first["pivot"][1].get<double>(), c.py, 1e-5);
        Rgba p = SpritePixel(sprite, c.x, c.y);
        EXPECT_EQ(p.a, 255);
        EXPECT_TRUE(Near(p, c.r, c.g, c.b)) << p.r << "," << p.g << "," << p.b;
    }
}

// Row 102 is 3 px below the marker's centre, so a drawn marker of radius 4 would cover it. The
// page scan then looks for the markers' green over all the sprites on the page.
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
                // Adds 1 for each visible pixel that is strongly green and has little red or blue.
                green += c.a > 0 && c.g > 200 && c.r < 80 && c.b < 80;
            }
        EXPECT_EQ(green, 0) << sheet;
    }
}

// The outline's red is 0x3b = 59. Premultiplied at alpha 128 it would be stored as about 30, which
// is far outside the tolerance of 12.
TEST_F(FixtureBuildTest, EdgePixelsKeepTheirColourInStraightAlpha) {
    // The ball's rim fades out in the outline colour; premultiplied pixels would be darker.
    auto ball = Sprite("testsheet", "ball");
    int rim = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            Rgba c = SpritePixel(ball, x, y);
            // Keeps only the half-covered rim; the clear outside and the solid inside would say
            // nothing about how alpha is stored.
            if (c.a < 40 || c.a > 215) continue;
            ++rim;
            EXPECT_TRUE(Near(c, 0x3b, 0x2a, 0x20, 12)) << x << "," << y << " a=" << c.a;
        }
    // Without this the test would pass if no pixel fell in the alpha range at all.
    EXPECT_GT(rim, 20);
}

// A linear filter averages colour separately from alpha, so the colour of a fully clear texel
// still reaches the screen when it lies beside paint. This test looks at the stored texels; the
// next one looks at the drawn result.
TEST_F(FixtureBuildTest, ClearTexelsAroundAWhiteSpriteCarryWhite) {
    auto puff = Sprite("testsheet", "puff");
    ASSERT_TRUE(puff.first.is_object()) << "sprite missing";
    const int w = puff.first["w"], h = puff.first["h"];
    int rim = 0, dark = 0;
    std::string example;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = SpritePixel(puff, x, y);
            if (c.a != 0) continue;
            bool besidePaint = false;
            // Looks at the eight neighbours that lie within the sprite. The middle texel is clear
            // itself, so including it changes nothing.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                        besidePaint |= SpritePixel(puff, x + dx, y + dy).a != 0;
            // Clear texels farther from the paint are not held to any colour here.
            if (!besidePaint) continue;
            ++rim;
            if (Near(c, 255, 255, 255, 4)) continue;
            if (!dark++)
                example = std::to_string(x) + "," + std::to_string(y) + " is " +
                          std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                          std::to_string(c.b);
        }
    EXPECT_GT(rim, 40);
    EXPECT_EQ(dark, 0) << "of " << rim << " clear texels beside the paint; " << example;
}

// Goes over the screen pixels, maps each back into the sprite, samples the page there and blends
// the result over the grass. The cases vary scale, angle, mirroring and offset so that the samples
// fall between texels in different ways.
TEST_F(FixtureBuildTest, WhiteSpriteDrawnTurnedOrScaledShowsNoDarkRing) {
    // The puff drawn over grass through a linear filter: white over grass can only lighten
    // each channel, so any channel below the grass is a dark fringe.
    struct Case {
        const char* name;
        double scale, degrees;
        bool mirrored;
        double shift;  // sub-pixel offset of the sprite's middle on the screen
    };
    const Case cases[] = {
        {"as drawn, off the pixel grid", 1.0, 0, false, 0.37},
        {"enlarged and mirrored", 2.7, 0, true, 0.0},
        {"turned and shrunk", 0.6, 33, false, 0.21},
        {"turned, enlarged, mirrored", 1.9, 140, true, 0.5},
    };
    const double grass[3] = {0x8e, 0xd9, 0x6b};
    auto puff = Sprite("testsheet", "puff");
    ASSERT_TRUE(puff.first.is_object()) << "sprite missing";
    const double x0 = puff.first["x"], y0 = puff.first["y"];
    const double w = puff.first["w"], h = puff.first["h"];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double cs = std::cos(c.degrees * M_PI / 180), sn = std::sin(c.degrees * M_PI / 180);
        // Reaches the whole sprite at any angle: half its diagonal is at most about 0.71 times the
        // longer side, and the 2 extra pixels take up the shift.
        const int half = static_cast<int>(std::ceil(std::max(w, h) * c.scale)) + 2;
        double worstDrop = 0;
        int covered = 0;
        for (int sy = -half; sy < half; ++sy)
            for (int sx = -half; sx < half; ++sx) {
                // Screen pixel centre back into the sprite, about its middle.
                double px = sx + 0.5 - c.shift, py = sy + 0.5 - c.shift;
                // Undoes the drawing in reverse order: the shift is already taken off, then come
                // the rotation, the scale and last the mirroring. At scale 2.7 without a turn, 27
                // screen pixels from the middle are 10 texels.
                double lx = (cs * px + sn * py) / c.scale, ly = (-sn * px + cs * py) / c.scale;
                if (c.mirrored) lx = -lx;
                // Outside the sprite's rectangle nothing is drawn, so the padding is read only
                // through the filter at the border.
                if (std::abs(lx) > w / 2 || std::abs(ly) > h / 2) continue;
                Sample s = Bilinear(puff.second, x0 + w / 2 + lx, y0 + h / 2 + ly);
                covered += s.a > 0;
                const double a = s.a / 255, rgb[3] = {s.r, s.g, s.b};
                // Ordinary straight-alpha blending. Halfway between opaque white and clear black,
                // green is 127.5 at a = 0.5, which gives 63.75 + 108.5 = 172.25 over the grass's
                // 217, a drop of about 45. With clear white it would be 236, which is no drop.
                for (int ch = 0; ch < 3; ++ch)
                    worstDrop =
                        std::max(worstDrop, grass[ch] - (rgb[ch] * a + grass[ch] * (1 - a)));
            }
        // Shows that the sprite was really hit; with no covered pixel the drop would stay 0 and
        // the next check would pass.
        EXPECT_GT(covered, 100);
        EXPECT_LT(worstDrop, 2.0) << "darkest edge pixel falls this far below the grass";
    }
}

TEST_F(FixtureBuildTest, FilteringAtACutEdgeReadsOnlyTheSprite) {
    // The beach's sand fills its sprite to the edges, like one piece of a picture cut in
    // several: read at its very border it must stay opaque sand, with no seam.
    auto beach = Sprite("testscene", "beach");
    ASSERT_TRUE(beach.first.is_object()) << "sprite missing";
    const double x0 = beach.first["x"], y0 = beach.first["y"];
    const double w = beach.first["w"], h = beach.first["h"];
    std::vector<std::pair<double, double>> points;
    // Steps of 0.125 are exact in binary, so t reaches 1.0 and the far corners are included.
    for (double t = 0; t <= 1.0; t += 0.125) {
        points.push_back({x0 + t * w, y0});
        points.push_back({x0 + t * w, y0 + h});
        points.push_back({x0, y0 + t * h});
        points.push_back({x0 + w, y0 + t * h});
    }
    for (auto [u, v] : points) {
        // On the border line half the weight falls on texels outside the sprite, and at a corner
        // three quarters. Clear padding would bring alpha down to about 127, so this passes only
        // if the padding repeats the sand.
        Sample s = Bilinear(beach.second, u, v);
        bool sand = s.a >= 254.5 && std::abs(s.r - 0xff) <= 1 && std::abs(s.g - 0xf4) <= 1 &&
                    std::abs(s.b - 0xd6) <= 1;
        EXPECT_TRUE(sand) << "at " << u - x0 << "," << v - y0 << " reads " << s.r << "," << s.g
                          << "," << s.b << " a=" << s.a;
    }
}

TEST_F(FixtureBuildTest, LayoutCarriesTheSceneTreeAndItsSprites) {
    ZipContents zip(out_ / "prefabs/ui/testview");
    json index = Index(zip);
    ASSERT_EQ(index["assets"].size(), 1u);
    EXPECT_EQ(index["assets"][0]["name"], "testview");
    EXPECT_EQ(index["assets"][0]["type"], "layout");
    json layout = json::parse(zip.Text(index["assets"][0]["entry"]));
    EXPECT_EQ(layout["name"], "TestView");
    EXPECT_FALSE(layout.contains("usesFont"));

    // Children are found by position, so the order in the fixture layout matters: the beach is its
    // third child.
    const json& beach = layout["children"][2];
    EXPECT_EQ(beach["name"], "Beach");  // renamed by the layout
    EXPECT_EQ(beach["transform"]["position"], json({0, -2, 1}));
    EXPECT_EQ(beach["transform"]["scale"], json({1, 1, 1}));  // kept from the scene
    struct Case {
        const json* object;
        const char* name;
        double x, y;
        const char* sprite;
    };
    const json& crab = beach["children"][0];
    const json& hand = crab["children"][0];
    // Positions are relative to the parent, in units of 100 px with y upwards. The claw is 90 px
    // left of the crab's pivot and 70 px above it: (210 - 300) / 100 = -0.9 and (300 - 230) / 100
    // = 0.7.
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
        ASSERT_EQ((*c.object)["components"].size(), 1u);
        EXPECT_EQ((*c.object)["components"][0]["type"], "SpriteRenderer");
        EXPECT_EQ((*c.object)["components"][0]["sprite"], c.sprite);
    }
    EXPECT_TRUE(hand["children"].empty());
}

TEST_F(FixtureBuildTest, ManifestListsEveryArchiveWithItsDependencies) {
    ZipContents zip(out_ / Engine::ArchiveFormat::kManifestArchive);
    json index = Index(zip);
    ASSERT_EQ(index["assets"].size(), 1u);
    EXPECT_EQ(index["assets"][0]["type"], "manifest");
    json manifest = json::parse(zip.Text(index["assets"][0]["entry"]));
    // A braced list made up of pairs that each start with a string becomes a JSON object, here
    // with archive names as keys. Key order does not matter in the comparison, but the order
    // inside the dependency array does. StreamingAssets is in kArchives and yet not expected here.
    json expected = {
        {"assets/font/myfont", json::array()},
        {"assets/sprite/testscene", json::array()},
        {"assets/sprite/testsheet", json::array()},
        {"prefabs/config/gameconfig", json::array()},
        {"prefabs/ui/testview",
         {"assets/font/myfont", "assets/sprite/testscene", "assets/sprite/testsheet"}}};
    EXPECT_EQ(manifest["archives"], expected);
}

// Compares each stored file with its source byte by byte, then scrambles the stored copy again and
// expects the source back, so the operation must be its own inverse.
TEST_F(FixtureBuildTest, ConfigurationFilesAreScrambledAndRestore) {
    ZipContents zip(out_ / "prefabs/config/gameconfig");
    json index = Index(zip);
    fs::path source = TestContent::Fixtures() / "config" / "gameconfig";
    std::vector<fs::path> files = Assetc::FileIo::ListFiles(source);
    ASSERT_EQ(files.size(), 30u);
    ASSERT_EQ(index["assets"].size(), files.size());
    int changed = 0;
    // Pairs source and asset by position, so the index must list the files in the order ListFiles
    // returns them.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const json& asset = index["assets"][i];
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_EQ(asset["name"], files[i].stem().string());  // in file-name order
        EXPECT_EQ(asset["type"], "text");
        Assetc::Bytes plain = Assetc::FileIo::Read(files[i]);
        // A copy, because Scramble changes the bytes in place further down.
        Assetc::Bytes stored = zip.entries().at(asset["entry"]);
        // The loop below indexes both buffers by the source's length, so a difference in size has
        // to stop the test.
        ASSERT_EQ(stored.size(), plain.size());
        int differing = 0;
        for (std::size_t b = 0; b < plain.size(); ++b)
            differing += stored[b] != plain[b];
        // Exactly one byte may differ, and only if the file reaches it: a file of kPosition bytes
        // ends just before that index and must be stored unchanged.
        EXPECT_EQ(differing, plain.size() > Engine::ScrambleSettings::kPosition ? 1 : 0);
        changed += differing;
        Engine::ScrambleSettings::Scramble(stored);
        EXPECT_EQ(stored, plain);
    }
    EXPECT_EQ(changed, 28);  // all but the two files too short to reach the scrambled byte
}

TEST_F(FixtureBuildTest, FontArchiveHoldsTheFontAndItsLicence) {
    ZipContents zip(out_ / "assets/font/myfont");
    json index = Index(zip);
    const json& font = Asset(index, "myfont.ttf");
    ASSERT_TRUE(font.is_object());
    EXPECT_EQ(font["type"], "font");
    // The font must be stored byte for byte. The expected bytes come from the system's DejaVu
    // font, so the test needs it installed at this path.
    EXPECT_EQ(zip.entries().at(font["entry"]),
              Assetc::FileIo::Read("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    fs::path licence = "/usr/share/doc/fonts-dejavu-core/copyright";
    // The licence is compared only on systems that have this file.
    if (fs::exists(licence)) {
        EXPECT_EQ(zip.entries().at(Asset(index, "licence")["entry"]),
                  Assetc::FileIo::Read(licence));
    }
}

// Has a separate program read the archives, so they are not judged by ZipContents alone. The -t
// option unpacks each entry in memory and checks its CRC.
TEST_F(FixtureBuildTest, UnzipAcceptsEveryArchive) {
    if (std::system("command -v unzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no unzip here";
    for (const std::string& archive : kArchives) {
        std::string cmd = "unzip -tq '" + (out_ / archive).string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << archive;
    }
}

// Uses other output and work folders, so a path that found its way into an archive would show up
// as a difference, as would a build time or an unstable order.
TEST_F(FixtureBuildTest, BuildingAgainElsewhereGivesTheSameBytes) {
    fs::path other = TestContent::Scratch("again");
    Assetc::Builder::Build({TestContent::Fixtures(), other / "data", other / "bookkeeping"});
    for (const std::string& archive : kArchives)
        EXPECT_EQ(Assetc::FileIo::Read(out_ / archive),
                  Assetc::FileIo::Read(other / "data" / archive))
            << archive;
}

// These files belong in the work folder only; in the output folder they would fail the first
// test's comparison with kArchives.
TEST_F(FixtureBuildTest, WorkFolderKeepsTheBookkeeping) {
    for (const char* file : {"outputs.txt", "sprites/testsheet/page0.png",
                             "sprites/testscene/page0.png", "scenes/testscene/beach.json"})
        EXPECT_TRUE(fs::is_regular_file(work_ / file)) << file;
}

}  // namespace
