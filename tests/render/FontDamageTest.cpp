// Damaged copies of the font the app ships: bits flipped inside its tables (with the table
// checksums made to match again, as a damaged archive entry whose own checksum holds would be),
// files cut short and random bytes. Each must end in a usable font or in null, with at most one
// log line naming the file.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "render/LogCapture.h"

using Engine::Color32;
using Engine::Font;
using Engine::Vertex;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kHeight = 18.0f;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t ReadU32(const Bytes& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

void WriteU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}

struct Table {
    std::string tag;
    std::size_t record = 0;  // of the directory entry
    std::size_t offset = 0;
    std::size_t length = 0;
};

std::vector<Table> Tables(const Bytes& b) {
    std::vector<Table> tables;
    const std::size_t count = (std::size_t{b[4]} << 8) | b[5];
    for (std::size_t t = 0; t < count; ++t) {
        const std::size_t record = 12 + 16 * t;
        tables.push_back({std::string(reinterpret_cast<const char*>(&b[record]), 4), record,
                          ReadU32(b, record + 8), ReadU32(b, record + 12)});
    }
    return tables;
}

Table Find(const Bytes& b, const std::string& tag) {
    for (const Table& t : Tables(b))
        if (t.tag == tag) return t;
    ADD_FAILURE() << "no table " << tag;
    return {};
}

std::uint32_t Checksum(const Bytes& b, std::size_t offset, std::size_t length) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < length ? b[offset + i + k] : 0u);
        sum += word;
    }
    return sum;
}

// Every table's checksum and the file's checksum adjustment in head, as a font tool writes them.
void FixChecksums(Bytes& b) {
    const std::size_t head = Find(b, "head").offset;
    WriteU32(b, head + 8, 0);
    for (const Table& t : Tables(b))
        WriteU32(b, t.record + 4, Checksum(b, t.offset, t.length));
    WriteU32(b, head + 8, 0xB1B0AFBAu - Checksum(b, 0, b.size()));
}

Bytes Flipped(const Bytes& font, const std::string& tag, std::size_t at, int bit) {
    Bytes b = font;
    b[Find(b, tag).offset + at] ^= static_cast<std::uint8_t>(1u << bit);
    FixChecksums(b);
    return b;
}

std::string AllText() {
    std::string text;
    for (char c = ' '; c < 0x7F; ++c)
        text += c;
    return text + "\xC3\xA9\xC3\x85\xC3\xBF\xE2\x80\x94\xE2\x80\xA6\xEF\xBF\xBD";
}

struct Baked {
    std::shared_ptr<Font> font;
    std::vector<std::string> lines;
    std::string fault;  // empty when the outcome is one a damaged font may have
};

// Bakes the bytes and checks what holds for any input: at most one log line, naming the font,
// and exactly one for null; a font lays every character out inside its atlas.
Baked Bake(const Bytes& bytes, const std::string& name) {
    Baked out;
    LogCapture log;
    out.font = Font::FromBytes(bytes, kHeight, name);
    out.lines = log.lines;
    for (const std::string& line : out.lines)
        if (line.find(name) == std::string::npos) out.fault = "a line without the name: " + line;
    if (out.lines.size() > 1) out.fault = std::to_string(out.lines.size()) + " log lines";
    if (!out.font) {
        if (out.lines.empty()) out.fault = "null without a log line";
        return out;
    }
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    out.font->AppendText(AllText(), 0, 40, Color32{255, 255, 255, 255}, vertices, indices);
    if (!std::isfinite(out.font->MeasureWidth(AllText()))) out.fault = "width is not finite";
    if (!out.font->texture()) out.fault = "no atlas";
    for (const Vertex& v : vertices) {
        if (!(v.u >= 0 && v.u <= 1 && v.v >= 0 && v.v <= 1) || !std::isfinite(v.x) ||
            !std::isfinite(v.y))
            out.fault = "a glyph outside the atlas";
    }
    return out;
}

class FontDamage : public testing::Test {
  protected:
    static void SetUpTestSuite() { dejavu = ReadFile(kDejaVu); }
    void SetUp() override { ASSERT_GT(dejavu.size(), 100000u) << "scripts/deps installs DejaVu"; }

    // The glyph index of a character in the intact face.
    static unsigned GlyphIndex(char32_t cp) {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        unsigned index = 0;
        if (FT_Init_FreeType(&library) == 0) {
            if (FT_New_Memory_Face(library, dejavu.data(), static_cast<FT_Long>(dejavu.size()), 0,
                                   &face) == 0) {
                index = FT_Get_Char_Index(face, cp);
                FT_Done_Face(face);
            }
            FT_Done_FreeType(library);
        }
        return index;
    }

    static inline Bytes dejavu;
};

// Flips whose effect is known, each caught and named in its one line.
TEST_F(FontDamage, FlippedBitsInTheGlyphTablesAreCaughtAndNamed) {
    const unsigned a = GlyphIndex('A');
    ASSERT_NE(a, 0u);
    const bool longOffsets = dejavu[Find(dejavu, "head").offset + 51] == 1;
    // A high bit in the place of 'A' sends it far past the end of the glyph table.
    const std::size_t placeOfA = longOffsets ? 4 * a + 1 : 2 * a;

    struct Case {
        const char* name;
        Bytes bytes;
        bool loads;
        const char* logSays;
    };
    const Case cases[] = {
        {"loca: 'A' placed past the glyph table", Flipped(dejavu, "loca", placeOfA, 7), true,
         "draw as stand-ins"},
        {"head: glyph places read in the other width", Flipped(dejavu, "head", 51, 0), false,
         "glyphs are damaged"},
        {"head: units per em out of range", Flipped(dejavu, "head", 18, 7), false,
         "not a usable TrueType font"},
        {"hhea: ascent below the baseline", Flipped(dejavu, "hhea", 4, 7), false, "ascent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Baked baked = Bake(c.bytes, "damaged.ttf");
        EXPECT_EQ(baked.fault, "");
        EXPECT_EQ(baked.font != nullptr, c.loads);
        ASSERT_EQ(baked.lines.size(), 1u);
        EXPECT_NE(baked.lines[0].find(c.logSays), std::string::npos) << baked.lines[0];
    }

    // The damaged 'A' draws as the question mark; its neighbours are untouched.
    const Baked damaged = Bake(cases[0].bytes, "damaged.ttf");
    const Baked intact = Bake(dejavu, "intact.ttf");
    ASSERT_NE(damaged.font, nullptr);
    ASSERT_NE(intact.font, nullptr);
    EXPECT_TRUE(intact.lines.empty());
    EXPECT_EQ(damaged.font->MeasureWidth("A"), damaged.font->MeasureWidth("?"));
    EXPECT_EQ(damaged.font->MeasureWidth("BCxyz"), intact.font->MeasureWidth("BCxyz"));
}

// Random single-bit flips over the parts of the tables the baked characters use.
TEST_F(FontDamage, AnyFlippedBitEndsInAFontOrNullWithAtMostOneLine) {
    struct Region {
        const char* tag;
        std::size_t bytes;
    };
    const Region regions[] = {{"head", 54},  {"hhea", 36},  {"maxp", 32},    {"cmap", 1024},
                              {"loca", 520}, {"hmtx", 520}, {"glyf", 30000}, {"OS/2", 86}};
    std::mt19937 random(7);
    int logged = 0;
    for (const Region& r : regions) {
        const std::size_t size = std::min(r.bytes, Find(dejavu, r.tag).length);
        for (int k = 0; k < 40; ++k) {
            const std::size_t at = random() % size;
            const int bit = static_cast<int>(random() % 8);
            const Baked baked = Bake(Flipped(dejavu, r.tag, at, bit), "flipped.ttf");
            EXPECT_EQ(baked.fault, "") << r.tag << " +" << at << " bit " << bit;
            logged += !baked.lines.empty();
        }
    }
    EXPECT_GT(logged, 0) << "no flip was noticed at all";
}

TEST_F(FontDamage, CutShortOrRandomBytesAreRefusedWithOneLine) {
    const Table glyf = Find(dejavu, "glyf");
    const Table loca = Find(dejavu, "loca");
    std::vector<std::pair<std::string, Bytes>> inputs;
    for (std::size_t cut : {std::size_t{12}, std::size_t{332}, glyf.offset + glyf.length / 2,
                            loca.offset + 100, dejavu.size() - 1})
        inputs.emplace_back("cut at " + std::to_string(cut),
                            Bytes(dejavu.begin(), dejavu.begin() + static_cast<long>(cut)));
    std::mt19937 random(11);
    for (std::size_t size : {1u, 16u, 1000u, 65536u}) {
        Bytes noise(size);
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(random());
        inputs.emplace_back(std::to_string(size) + " random bytes", noise);
    }
    for (const auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        const Baked baked = Bake(bytes, "broken.ttf");
        EXPECT_EQ(baked.fault, "");
        EXPECT_EQ(baked.font, nullptr);
    }
}

// The table directory is intact and checks out, but what it points at is noise.
TEST_F(FontDamage, TablesFullOfNoiseEndInAFontOrNullWithAtMostOneLine) {
    std::mt19937 random(5);
    auto noisy = [&](const std::string& only) {
        Bytes b = dejavu;
        for (const Table& t : Tables(b)) {
            if (!only.empty() && t.tag != only) continue;
            for (std::size_t i = 0; i < t.length; ++i)
                b[t.offset + i] = static_cast<std::uint8_t>(random());
        }
        FixChecksums(b);
        return b;
    };
    for (const char* tag : {"head", "hhea", "maxp", "cmap", "loca", "hmtx", "glyf", ""}) {
        SCOPED_TRACE(*tag ? tag : "every table");
        EXPECT_EQ(Bake(noisy(tag), "noise.ttf").fault, "");
    }
}

}  // namespace
