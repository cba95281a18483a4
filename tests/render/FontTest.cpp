/*
 * Bakes DejaVu Sans and checks the geometry, metrics and atlas that come out, then the inputs that
 * must be refused. Most layout checks go through one font shared by the suite: Layout appends text
 * to empty buffers and Quads folds each four vertices into one rectangle, so tests compare
 * positions on screen and places in the atlas. The atlas test loads a font of its own to read the
 * uploaded pixels from a recording device. The load tests expect null and a single log line that
 * names the source.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "render/LogCapture.h"
#include "render/RecordingDevice.h"

using Engine::Color32;
using Engine::Font;
using Engine::Vertex;

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One glyph's rectangle on screen and in the atlas.
struct Quad {
    float left, top, right, bottom;
    float u0, v0, u1, v1;
    // Compares the atlas rectangle only, so one glyph drawn at two positions still matches. Exact
    // equality works because both sides come from the same atlas entry.
    bool SameGlyph(const Quad& o) const {
        return u0 == o.u0 && v0 == o.v0 && u1 == o.u1 && v1 == o.v1;
    }
};

// Starts at first, so geometry that was in the buffer before the text can be skipped. Fewer than
// four vertices at the end are ignored.
std::vector<Quad> Quads(const std::vector<Vertex>& vertices, std::size_t first = 0) {
    std::vector<Quad> quads;
    for (std::size_t i = first; i + 4 <= vertices.size(); i += 4) {
        // The box starts inside out, so the first vertex replaces all its limits whatever order
        // the corners come in.
        Quad q{1e9f, 1e9f, -1e9f, -1e9f, 1e9f, 1e9f, -1e9f, -1e9f};
        for (std::size_t k = i; k < i + 4; ++k) {
            const Vertex& v = vertices[k];
            q = {std::min(q.left, v.x),   std::min(q.top, v.y), std::max(q.right, v.x),
                 std::max(q.bottom, v.y), std::min(q.u0, v.u),  std::min(q.v0, v.v),
                 std::max(q.u1, v.u),     std::max(q.v1, v.v)};
        }
        quads.push_back(q);
    }
    return quads;
}

class FontTest : public testing::Test {
  protected:
    // Baking once keeps the tests quick; they share the font and only read from it.
    static void SetUpTestSuite() { font = Font::FromFile(kDejaVu, 18.0f); }
    static void TearDownTestSuite() { font.reset(); }
    // A fatal failure here keeps the test body from running, so no test dereferences a null font.
    void SetUp() override {
        ASSERT_NE(font, nullptr) << "DejaVu Sans is installed by scripts/deps";
    }

    static std::vector<Quad> Layout(std::string_view text, float x = 10, float baseline = 50) {
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        font->AppendText(text, x, baseline, Color32{255, 255, 255, 255}, vertices, indices);
        // Two triangles per four-vertex glyph: "AB" gives 8 vertices and 12 indices.
        EXPECT_EQ(indices.size(), vertices.size() / 4 * 6);
        return Quads(vertices);
    }

    static inline std::shared_ptr<Font> font;
};

TEST_F(FontTest, TextAdvancesLeftToRightAndAppendsAfterExistingGeometry) {
    const Color32 tint{10, 20, 30, 200};
    // One vertex and one index stand in for earlier geometry, so new indices must be offset by 1.
    std::vector<Vertex> vertices(1);
    std::vector<int> indices(1, 0);
    font->AppendText("Hello", 10, 50, tint, vertices, indices);

    ASSERT_EQ(vertices.size(), 1u + 5 * 4);
    ASSERT_EQ(indices.size(), 1u + 5 * 6);
    for (std::size_t i = 1; i < indices.size(); ++i) {
        // Taking off the earlier vertex and dividing by 4 gives the glyph an index points into.
        // Index 7 opens the second glyph: it must name one of vertices 5 to 8, and (5 - 1) / 4
        // equals (7 - 1) / 6, both 1.
        const int glyph = (indices[i] - 1) / 4;
        EXPECT_EQ(glyph, static_cast<int>(i - 1) / 6) << "index " << i << " leaves its glyph";
        // Integer division rounds (0 - 1) / 4 to 0, so an index into the earlier vertex would pass
        // as the first glyph without this check.
        EXPECT_GE(indices[i], 1);
    }
    for (std::size_t i = 1; i < vertices.size(); ++i)
        EXPECT_EQ(vertices[i].color, tint);

    const std::vector<Quad> quads = Quads(vertices, 1);
    for (std::size_t i = 1; i < quads.size(); ++i)
        EXPECT_GT(quads[i].left, quads[i - 1].left);
    // Ink may reach slightly past the pen positions at either end, hence the 2 pixels of slack.
    EXPECT_GE(quads.front().left, 10.0f - 2);
    EXPECT_LE(quads.back().right, 10.0f + font->MeasureWidth("Hello") + 2);

    EXPECT_EQ(font->MeasureWidth(""), 0.0f);
    EXPECT_GT(font->MeasureWidth("Hell"), 0.0f);
    EXPECT_GT(font->MeasureWidth("Hello"), font->MeasureWidth("Hell"));
}

TEST_F(FontTest, SpaceAdvancesWithoutDrawing) {
    const std::vector<Quad> spaced = Layout("A B");
    const std::vector<Quad> tight = Layout("AB");
    ASSERT_EQ(spaced.size(), 2u);
    ASSERT_EQ(tight.size(), 2u);
    // The gap must grow by more than 3 pixels, which rules out a space that is merely dropped.
    EXPECT_GT(spaced[1].left - spaced[0].left, tight[1].left - tight[0].left + 3);
    EXPECT_TRUE(Layout("   ").empty());
}

TEST_F(FontTest, GlyphsStandOnTheBaselineWithYGrowingDown) {
    const Quad a = Layout("A", 10, 50).at(0);
    EXPECT_NEAR(a.bottom, 50.0f, 1.0f);
    EXPECT_LT(a.top, 50.0f - 10);  // capitals are about 13 px tall at 18 px
    const Quad g = Layout("g", 10, 50).at(0);
    EXPECT_GT(g.bottom, 52.0f);  // descender below the baseline

    EXPECT_GT(font->ascent(), 0.0f);
    EXPECT_LT(font->descent(), 0.0f);
    EXPECT_GE(font->lineHeight(), font->ascent() - font->descent());
    // The height given at load spans ascent to descent. Descent is negative, so subtracting it
    // adds the part below the baseline.
    EXPECT_NEAR(font->ascent() - font->descent(), 18.0f, 0.5f);
}

// Each malformed or unbaked input lays out exactly like its ASCII stand-in.
TEST_F(FontTest, MalformedAndUnbakedUtf8DrawsQuestionMarks) {
    struct Case {
        const char* name;
        std::string input;
        std::string same;
    };
    // The number of marks depends on where decoding gives up. E2 82 is a valid start cut off by
    // 'z', so both bytes share one mark. ED can't be followed by A0, so that sequence fails byte
    // by byte and gives three. A valid character without a baked glyph gives one, however many
    // bytes it has.
    const Case cases[] = {
        {"invalid lead byte", "\xFF", "?"},
        {"stray continuation", "\x80x", "?x"},
        {"truncated at the end", "a\xC3", "a?"},
        {"truncated before ASCII", "\xE2\x82z", "?z"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"control character", "a\x01", "a?"},
        {"valid but not baked (emoji)", "\xF0\x9F\x98\x80!", "?!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Quad> got = Layout(c.input);
        const std::vector<Quad> want = Layout(c.same);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].SameGlyph(want[i]));
        // Matching glyphs say nothing about advances, so the width is compared as well.
        EXPECT_EQ(font->MeasureWidth(c.input), font->MeasureWidth(c.same));
    }
}

TEST_F(FontTest, LatinOneHasItsOwnGlyphs) {
    const std::vector<Quad> accented = Layout("\xC3\xA9");  // é
    ASSERT_EQ(accented.size(), 1u);
    // Differing from "?" shows the character is baked, and differing from "e" shows the accent was
    // not dropped.
    EXPECT_FALSE(accented[0].SameGlyph(Layout("?").at(0)));
    EXPECT_FALSE(accented[0].SameGlyph(Layout("e").at(0)));
}

TEST_F(FontTest, FullwidthColonUsesItsGlyphOrTheAsciiColon) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, kDejaVu, 0, &face), 0);
    // FreeType returns index 0 for a character the face lacks. Asking the installed file lets the
    // test hold whether or not it has this glyph.
    const bool faceHasIt = FT_Get_Char_Index(face, 0xFF1A) != 0;
    // The face goes first, since closing the library also destroys the faces it still owns.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
    // \x9A escape.
    const std::vector<Quad> quads = Layout(
        "a\xEF\xBC\x9A"
        "b");
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_GT(quads[2].left, quads[1].left);
    const Quad colon = Layout(":").at(0);
    EXPECT_EQ(quads[1].SameGlyph(colon), !faceHasIt);
    if (!faceHasIt) {
        EXPECT_EQ(font->MeasureWidth("a\xEF\xBC\x9A"
                                     "b"),
                  font->MeasureWidth("a:b"));
    }
}

TEST(FontAtlas, IsWhiteWithCoverageInAlpha) {
    RecordingDevice device;
    // The device has to be current before the texture is asked for its id, so that the upload
    // lands in this recorder.
    CurrentDevice current(&device);
    const std::shared_ptr<Font> font = Font::FromFile(kDejaVu, 18.0f);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->texture()->DeviceId(), 0u);
    ASSERT_EQ(device.textures.size(), 1u);
    const RecordingDevice::TextureUpload& atlas = device.textures[0];

    std::size_t clear = 0;
    // Four bytes per texel, with coverage in the last. Some texels must be fully clear, or the
    // space around the glyphs would be drawn too.
    for (std::size_t i = 0; i < atlas.rgba.size(); i += 4) {
        ASSERT_EQ(atlas.rgba[i], 255);
        ASSERT_EQ(atlas.rgba[i + 1], 255);
        ASSERT_EQ(atlas.rgba[i + 2], 255);
        clear += atlas.rgba[i + 3] == 0;
    }
    EXPECT_GT(clear, 0u);

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    font->AppendText("A", 0, 20, Color32{}, vertices, indices);
    const Quad a = Quads(vertices).at(0);
    // Texture coordinates times the atlas size should land on whole texels, but may come out as
    // 12.9999; rounding gives 13 where a plain cast would give 12.
    const int x0 = static_cast<int>(std::lround(a.u0 * atlas.width));
    const int x1 = static_cast<int>(std::lround(a.u1 * atlas.width));
    const int y0 = static_cast<int>(std::lround(a.v0 * atlas.height));
    const int y1 = static_cast<int>(std::lround(a.v1 * atlas.height));
    EXPECT_EQ(x1 - x0, static_cast<int>(a.right - a.left));  // drawn one texel per pixel
    EXPECT_EQ(y1 - y0, static_cast<int>(a.bottom - a.top));
    int most = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            most = std::max<int>(most, atlas.rgba[(std::size_t(y) * atlas.width + x) * 4 + 3]);
    // A stroke of the 'A' must reach nearly full coverage, which shows that its quad points at
    // real ink.
    EXPECT_GT(most, 200);
}

TEST(FontLoad, MissingOrBrokenFilesGiveNullAndOneLogLine) {
    const std::filesystem::path dir = testing::TempDir();
    const std::vector<std::uint8_t> dejavu = ReadFile(kDejaVu);
    // The cases below copy the first 200 and 4096 bytes, so a shorter file would send the
    // iterators past the end.
    ASSERT_GT(dejavu.size(), 4096u);
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = (dir / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is used.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    };
    const std::string text = "not a font at all, just words\n";
    std::vector<std::uint8_t> manyTables = {0, 1, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};

    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing file", (dir / "no-such-font.ttf").string()},
        {"text file", write("words.ttf", {text.begin(), text.end()})},
        {"empty file", write("empty.ttf", {})},
        {"cut inside the table directory",
         write("cut-dir.ttf", {dejavu.begin(), dejavu.begin() + 200})},
        {"cut inside the tables", write("cut-tables.ttf", {dejavu.begin(), dejavu.begin() + 4096})},
        {"directory larger than the file", write("many-tables.ttf", manyTables)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count covers this load alone.
        LogCapture log;
        EXPECT_EQ(Font::FromFile(c.path, 18.0f), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.path), std::string::npos) << log.lines[0];
    }
}

TEST(FontLoad, RejectsUnusablePixelHeights) {
    const std::vector<std::uint8_t> dejavu = ReadFile(kDejaVu);
    // NaN needs its own case: each ordered comparison with it is false, so a test such as height
    // <= 0 lets it through.
    for (float height : {0.0f, -4.0f, std::numeric_limits<float>::quiet_NaN(), 10000.0f}) {
        SCOPED_TRACE(height);
        LogCapture log;
        EXPECT_EQ(Font::FromBytes(dejavu, height, "dejavu-bytes"), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("dejavu-bytes"), std::string::npos) << log.lines[0];
    }
    // The same bytes load at a usable height, so the refusals above come from the height and not
    // from the data.
    EXPECT_NE(Font::FromBytes(dejavu, 48.0f, "dejavu-bytes"), nullptr);
}

}  // namespace
