#include "platform/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/device/Log.h"

namespace {

// FreeType's messages for its error codes; the library itself is built without them.
struct FtErrorText {
    int code;
    const char* text;
};
// clang-format off
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST constexpr FtErrorText kFtErrorTexts[] = {
#define FT_ERROR_END_LIST {0, nullptr}};
#include FT_ERRORS_H
// clang-format on

}  // namespace

namespace Engine {

namespace {

// Marks worth having beyond Latin-1, each with the ASCII look-alike drawn when the face lacks it.
struct Mark {
    char32_t codepoint;
    char fallback;
};
constexpr std::array<Mark, 11> kExtraMarks{{{0xFF1A, ':'},
                                            {0x2013, '-'},
                                            {0x2014, '-'},
                                            {0x2018, '\''},
                                            {0x2019, '\''},
                                            {0x201C, '"'},
                                            {0x201D, '"'},
                                            {0x2022, '*'},
                                            {0x2026, '.'},
                                            {0x2212, '-'},
                                            {0xFFFD, '?'}}};

// Glyph slots: printable ASCII, then U+00A0..U+00FF, then the extra marks.
constexpr int kAsciiFirst = 0x20;
constexpr int kAsciiCount = 0x7F - kAsciiFirst;
constexpr int kLatinFirst = 0xA0;
constexpr int kLatinCount = 0x100 - kLatinFirst;
constexpr int kLatinSlot = kAsciiCount;
constexpr int kExtraSlot = kLatinSlot + kLatinCount;
constexpr int kSlotCount = kExtraSlot + static_cast<int>(kExtraMarks.size());

constexpr float kMaxPixelHeight = 512.0f;
constexpr int kFirstAtlasSize = 256;
constexpr int kMaxAtlasSize = 4096;

char32_t SlotCodepoint(int slot) {
    if (slot < kLatinSlot) return static_cast<char32_t>(kAsciiFirst + slot);
    if (slot < kExtraSlot) return static_cast<char32_t>(kLatinFirst + slot - kLatinSlot);
    return kExtraMarks[static_cast<std::size_t>(slot - kExtraSlot)].codepoint;
}

char SlotFallback(int slot) {
    if (slot >= kExtraSlot)
        return kExtraMarks[static_cast<std::size_t>(slot - kExtraSlot)].fallback;
    return SlotCodepoint(slot) == 0xA0 ? ' ' : '?';
}

// One code point from UTF-8 at i, advancing i. A malformed sequence gives one '?' for its longest
// valid prefix, so text after it still lines up.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    int need = 0;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3, cp = lead & 0x07;
    } else {
        return '?';
    }
    for (int k = 0; k < need; ++k) {
        if (i >= s.size()) return '?';
        const auto c = static_cast<unsigned char>(s[i]);
        // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (k == 0 && lead == 0xE0) lo = 0xA0;
        if (k == 0 && lead == 0xED) hi = 0x9F;
        if (k == 0 && lead == 0xF0) lo = 0x90;
        if (k == 0 && lead == 0xF4) hi = 0x8F;
        if (c < lo || c > hi) return '?';
        cp = (cp << 6) | (c & 0x3F);
        ++i;
    }
    return cp;
}

std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

constexpr std::uint32_t Tag(const char (&t)[5]) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

// A table directory that runs past the end of the bytes means a file cut short or garbled. It is
// refused outright: FreeType would drop the tables it cannot reach and read the rest.
bool HasTableDirectory(const std::vector<std::uint8_t>& b) {
    std::size_t dir = 0;
    if (b.size() < 12) return false;
    if (ReadU32(b, 0) == Tag("ttcf")) {
        if (b.size() < 16) return false;
        dir = ReadU32(b, 12);
        if (dir > b.size() - 12) return false;
    }
    const std::uint32_t version = ReadU32(b, dir);
    if (version != 0x00010000 && version != Tag("true") && version != Tag("OTTO") &&
        version != Tag("typ1"))
        return false;
    const std::size_t tables = (std::size_t{b[dir + 4]} << 8) | b[dir + 5];
    if (tables == 0 || dir + 12 + 16 * tables > b.size()) return false;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t record = dir + 12 + 16 * t;
        if (std::uint64_t{ReadU32(b, record + 8)} + ReadU32(b, record + 12) > b.size())
            return false;
    }
    return true;
}

struct FtLibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FtFaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FtLibrary = std::unique_ptr<FT_LibraryRec_, FtLibraryDeleter>;
using FtFace = std::unique_ptr<FT_FaceRec_, FtFaceDeleter>;

std::string FtMessage(FT_Error error) {
    for (const FtErrorText& e : kFtErrorTexts) {
        if (e.text != nullptr && e.code == FT_ERROR_BASE(error)) return e.text;
    }
    return "FreeType error " + std::to_string(error);
}

// One glyph drawn into the shared coverage buffer, before it has a place in the atlas.
struct Rendered {
    int slot = 0;
    int width = 0, height = 0;
    int left = 0, top = 0;  // of the bitmap, from the pen on the baseline, y down
    float advance = 0;
    std::size_t coverage = 0;  // where its rows start in the buffer
    int atlasX = 0, atlasY = 0;
};

// Draws one glyph at the given scale (pixels per font unit) and appends its coverage. Returns why
// it failed, or an empty string. A damaged outline can claim any size, so one reaching further
// than the limit from the pen is refused before anything is drawn; an inked glyph that comes back
// empty had its outline lost (FreeType reads a glyph whose place lies outside its table as empty).
std::string RenderGlyph(FT_Face face, FT_UInt index, double scale, int limit, bool inked,
                        Rendered& out, std::vector<std::uint8_t>& coverage) {
    // Unscaled: the face's integer-ppem rounding would move the size off the asked-for height.
    // This also means no hinting and no embedded bitmaps.
    if (const FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE)) return FtMessage(e);
    FT_GlyphSlot glyph = face->glyph;
    if (glyph->format != FT_GLYPH_FORMAT_OUTLINE) return "not an outline";
    out.advance = static_cast<float>(static_cast<double>(glyph->metrics.horiAdvance) * scale);
    if (!(out.advance >= 0.0f && out.advance <= static_cast<float>(limit)))
        return "advance out of range";
    if (glyph->outline.n_points == 0) return inked ? "no outline" : "";

    FT_BBox box;
    FT_Outline_Get_CBox(&glyph->outline, &box);
    for (const FT_Pos edge : {box.xMin, box.yMin, box.xMax, box.yMax}) {
        if (std::abs(static_cast<double>(edge) * scale) > limit) return "outline out of range";
    }
    // Font units to 26.6 pixels.
    const auto fixed = static_cast<FT_Fixed>(std::lround(scale * 64.0 * 65536.0));
    const FT_Matrix matrix{fixed, 0, 0, fixed};
    FT_Outline_Transform(&glyph->outline, &matrix);
    if (const FT_Error e = FT_Render_Glyph(glyph, FT_RENDER_MODE_NORMAL)) return FtMessage(e);

    const FT_Bitmap& bitmap = glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0) return {};
    const auto widest = static_cast<unsigned>(2 * limit + 2);
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays != 256 ||
        bitmap.width > widest || bitmap.rows > widest)
        return "unexpected bitmap";
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = glyph->bitmap_left;
    out.top = -glyph->bitmap_top;
    out.coverage = coverage.size();
    const std::size_t pitch = static_cast<std::size_t>(std::abs(bitmap.pitch));
    for (int row = 0; row < out.height; ++row) {
        // A negative pitch stores the bottom row first.
        const int stored = bitmap.pitch >= 0 ? row : out.height - 1 - row;
        const std::uint8_t* from = bitmap.buffer + static_cast<std::size_t>(stored) * pitch;
        coverage.insert(coverage.end(), from, from + out.width);
    }
    return {};
}

// Shelves of glyphs, tallest first, one texel apart so unfiltered neighbours never bleed into
// each other. False when they do not fit a square of the given side.
bool PackShelves(std::vector<Rendered>& glyphs, const std::vector<std::size_t>& tallestFirst,
                 int size) {
    int x = 0, y = 0, shelf = 0;
    for (std::size_t k : tallestFirst) {
        Rendered& g = glyphs[k];
        if (g.width == 0) continue;
        if (x + g.width > size) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        if (g.width > size || y + g.height > size) return false;
        g.atlasX = x;
        g.atlasY = y;
        x += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
    return true;
}

// The side of the smallest square atlas that holds every glyph, or 0 when none up to the limit.
int PackSmallestAtlas(std::vector<Rendered>& glyphs) {
    std::vector<std::size_t> order(glyphs.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return glyphs[a].height > glyphs[b].height;
    });
    for (int size = kFirstAtlasSize; size <= kMaxAtlasSize; size *= 2) {
        if (PackShelves(glyphs, order, size)) return size;
    }
    return 0;
}

std::string CodepointName(char32_t cp) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

std::vector<std::uint8_t> WhiteWithAlpha(const std::vector<std::uint8_t>& alpha) {
    std::vector<std::uint8_t> rgba(alpha.size() * 4, 255);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        rgba[i * 4 + 3] = alpha[i];
    return rgba;
}

}  // namespace

std::shared_ptr<Font> Font::FromFile(const std::string& path, float pixelHeight) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("font: cannot open " + path);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return FromBytes(std::move(bytes), pixelHeight, path);
}

std::shared_ptr<Font> Font::FromBytes(std::vector<std::uint8_t> bytes, float pixelHeight,
                                      const std::string& what) {
    if (!(pixelHeight > 0.0f && pixelHeight <= kMaxPixelHeight)) {
        Log::Error("font: " + what + ": pixel height " + std::to_string(pixelHeight) +
                   " is out of range");
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->pixelHeight_ = pixelHeight;
    if (!font->Bake(bytes, what)) return nullptr;
    return font;
}

bool Font::Bake(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    if (!HasTableDirectory(bytes)) {
        Log::Error("font: " + what + " is not a TrueType font (no table directory that fits)");
        return false;
    }
    FT_Library rawLibrary = nullptr;
    if (const FT_Error e = FT_Init_FreeType(&rawLibrary)) {
        Log::Error("font: " + what + ": FreeType does not start (" + FtMessage(e) + ")");
        return false;
    }
    const FtLibrary library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (const FT_Error e = FT_New_Memory_Face(library.get(), bytes.data(),
                                              static_cast<FT_Long>(bytes.size()), 0, &rawFace)) {
        Log::Error("font: " + what + " is not a usable TrueType font (" + FtMessage(e) + ")");
        return false;
    }
    const FtFace face(rawFace);
    const long units = long{face->ascender} - long{face->descender};
    std::string unusable;
    if (!FT_IS_SCALABLE(face.get()))
        unusable = "has no outlines";
    else if (FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0)
        unusable = "has no Unicode character map";
    else if (units <= 0)
        unusable = "has no usable ascent and descent";
    if (!unusable.empty()) {
        Log::Error("font: " + what + " " + unusable);
        return false;
    }

    // The ascent-to-descent span is the pixel height, as the layout code expects.
    const double scale = pixelHeight_ / static_cast<double>(units);
    ascent_ = static_cast<float>(face->ascender * scale);
    descent_ = static_cast<float>(face->descender * scale);
    lineHeight_ = static_cast<float>(face->height * scale);
    // How far from the pen a glyph may reach or advance: well beyond any real glyph (an em is
    // below the pixel height in most faces).
    const int limit = static_cast<int>(std::ceil(3.0f * pixelHeight_)) + 4;

    // ASCII is always baked (a face without it draws its missing-glyph box); the rest only when
    // the face has it.
    std::vector<Rendered> glyphs;
    std::vector<std::uint8_t> coverage;
    int damaged = 0;
    std::string firstDamage;
    bool anyInk = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const char32_t cp = SlotCodepoint(slot);
        const FT_UInt index = FT_Get_Char_Index(face.get(), cp);
        if (slot >= kLatinSlot && index == 0) continue;
        Rendered g;
        g.slot = slot;
        // A printable ASCII character the face maps to a glyph of its own must leave ink.
        const bool inked = index != 0 && cp > U' ' && cp < 0x7F;
        const std::string why = RenderGlyph(face.get(), index, scale, limit, inked, g, coverage);
        if (!why.empty()) {
            if (damaged++ == 0) firstDamage = CodepointName(cp) + ": " + why;
            continue;
        }
        anyInk = anyInk || g.width > 0;
        glyphs.push_back(g);
    }
    const int tried = damaged + static_cast<int>(glyphs.size());
    const std::string damage = std::to_string(damaged) + " of " + std::to_string(tried) +
                               " glyphs are damaged (first " + firstDamage + ")";
    // A few damaged glyphs draw as stand-ins. With a quarter of them gone the text is hard to
    // read, and the caller's fallback serves better.
    if (damaged * 4 >= tried || !anyInk) {
        Log::Error("font: " + what + (damaged > 0 ? ": " + damage : " has no glyph that draws"));
        return false;
    }

    const int size = PackSmallestAtlas(glyphs);
    if (size == 0) {
        Log::Error("font: " + what + " at " + std::to_string(pixelHeight_) + " px does not fit a " +
                   std::to_string(kMaxAtlasSize) + " px atlas");
        return false;
    }
    const auto side = static_cast<std::size_t>(size);
    std::vector<std::uint8_t> alpha(side * side, 0);
    std::vector<int> slots;
    std::vector<Glyph> baked;
    for (const Rendered& g : glyphs) {
        const std::uint8_t* from = coverage.data() + g.coverage;
        std::uint8_t* to = alpha.data() + static_cast<std::size_t>(g.atlasY) * side + g.atlasX;
        for (int row = 0; row < g.height; ++row, from += g.width, to += side)
            std::copy(from, from + g.width, to);
        auto f = [](int v) { return static_cast<float>(v); };
        slots.push_back(g.slot);
        baked.push_back({f(g.atlasX), f(g.atlasY), f(g.atlasX + g.width), f(g.atlasY + g.height),
                         f(g.left), f(g.top), f(g.left + g.width), f(g.top + g.height), g.advance});
    }
    StoreGlyphs(slots, baked);
    atlasWidth_ = atlasHeight_ = static_cast<float>(size);
    if (damaged > 0) Log::Warning("font: " + what + ": " + damage + "; they draw as stand-ins");
    texture_ = Texture::FromRgba(size, size, WhiteWithAlpha(alpha));
    return texture_ != nullptr;
}

// Baked glyphs go to their slots; a slot the face lacks (or whose glyph is damaged) borrows its
// ASCII look-alike. ASCII slots come first, so every look-alike is settled before it is lent.
void Font::StoreGlyphs(const std::vector<int>& slots, const std::vector<Glyph>& baked) {
    glyphs_.assign(kSlotCount, Glyph{});
    std::vector<bool> present(kSlotCount, false);
    for (std::size_t k = 0; k < slots.size(); ++k) {
        glyphs_[static_cast<std::size_t>(slots[k])] = baked[k];
        present[static_cast<std::size_t>(slots[k])] = true;
    }
    const int question = '?' - kAsciiFirst;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slot == question) continue;  // lent, never borrowed: without it nothing is drawn
        if (!present[static_cast<std::size_t>(slot)])
            glyphs_[static_cast<std::size_t>(slot)] = GlyphFor(SlotFallback(slot));
    }
}

const Font::Glyph& Font::GlyphFor(char32_t cp) const {
    if (cp >= kAsciiFirst && cp < kAsciiFirst + kAsciiCount) return glyphs_[cp - kAsciiFirst];
    if (cp >= kLatinFirst && cp < kLatinFirst + kLatinCount)
        return glyphs_[kLatinSlot + cp - kLatinFirst];
    for (std::size_t k = 0; k < kExtraMarks.size(); ++k) {
        if (kExtraMarks[k].codepoint == cp) return glyphs_[kExtraSlot + k];
    }
    return glyphs_['?' - kAsciiFirst];
}

float Font::MeasureWidth(std::string_view utf8) const {
    float width = 0;
    for (std::size_t i = 0; i < utf8.size();)
        width += GlyphFor(NextCodepoint(utf8, i)).advance;
    return width;
}

void Font::AppendText(std::string_view utf8, float x, float baselineY, Color32 color,
                      std::vector<Vertex>& vertices, std::vector<int>& indices) const {
    float pen = x;
    for (std::size_t i = 0; i < utf8.size();) {
        const Glyph& glyph = GlyphFor(NextCodepoint(utf8, i));
        if (glyph.x1 > glyph.x0 && glyph.y1 > glyph.y0)
            AppendQuad(glyph, pen, baselineY, color, vertices, indices);
        pen += glyph.advance;
    }
}

void Font::AppendQuad(const Glyph& g, float penX, float baselineY, Color32 color,
                      std::vector<Vertex>& vertices, std::vector<int>& indices) const {
    // Whole pixels keep unfiltered glyphs crisp.
    const float left = std::floor(penX + g.left + 0.5f);
    const float top = std::floor(baselineY + g.top + 0.5f);
    const float right = left + (g.right - g.left);
    const float bottom = top + (g.bottom - g.top);
    const float u0 = g.x0 / atlasWidth_, v0 = g.y0 / atlasHeight_;
    const float u1 = g.x1 / atlasWidth_, v1 = g.y1 / atlasHeight_;
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({left, top, u0, v0, color});
    vertices.push_back({right, top, u1, v0, color});
    vertices.push_back({right, bottom, u1, v1, color});
    vertices.push_back({left, bottom, u0, v1, color});
    for (int corner : {0, 1, 2, 0, 2, 3})
        indices.push_back(base + corner);
}

}  // namespace Engine
