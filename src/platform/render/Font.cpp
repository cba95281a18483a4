#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/device/Log.h"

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

// stb_truetype trusts the table directory, so a truncated or garbled file must be caught here
// before it reads past the end of the bytes.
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

// Packs the code points into a square alpha atlas of the given size; false when they do not fit.
bool PackAtlas(const std::vector<std::uint8_t>& font, float pixelHeight,
               std::vector<int>& codepoints, std::vector<stbtt_packedchar>& packed,
               std::vector<std::uint8_t>& alpha, int size) {
    alpha.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    stbtt_pack_context context;
    if (!stbtt_PackBegin(&context, alpha.data(), size, size, 0, 1, nullptr)) return false;
    stbtt_PackSetOversampling(&context, 1, 1);
    stbtt_pack_range range{};
    range.font_size = pixelHeight;
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();
    const int ok = stbtt_PackFontRanges(&context, font.data(), 0, &range, 1);
    stbtt_PackEnd(&context);
    return ok != 0;
}

// ASCII is always baked (a face without it draws its missing-glyph box); the rest only when the
// face has it.
void CollectCodepoints(const stbtt_fontinfo& info, std::vector<int>& codepoints,
                       std::vector<int>& slots) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto cp = static_cast<int>(SlotCodepoint(slot));
        if (slot < kLatinSlot || stbtt_FindGlyphIndex(&info, cp) != 0) {
            codepoints.push_back(cp);
            slots.push_back(slot);
        }
    }
}

// The side of the smallest square atlas that holds every glyph, or 0 when none up to the limit.
int PackSmallestAtlas(const std::vector<std::uint8_t>& font, float pixelHeight,
                      std::vector<int>& codepoints, std::vector<stbtt_packedchar>& packed,
                      std::vector<std::uint8_t>& alpha) {
    for (int size = kFirstAtlasSize; size <= kMaxAtlasSize; size *= 2) {
        if (PackAtlas(font, pixelHeight, codepoints, packed, alpha, size)) return size;
    }
    return 0;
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

void Font::ReadMetrics(const stbtt_fontinfo& info) {
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight_);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * scale;
    descent_ = static_cast<float>(descent) * scale;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
}

bool Font::Bake(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    stbtt_fontinfo info;
    const int offset = HasTableDirectory(bytes) ? stbtt_GetFontOffsetForIndex(bytes.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&info, bytes.data(), offset)) {
        Log::Error("font: " + what + " is not a TrueType font");
        return false;
    }
    ReadMetrics(info);
    std::vector<int> codepoints;
    std::vector<int> slots;
    CollectCodepoints(info, codepoints, slots);
    std::vector<stbtt_packedchar> packed(codepoints.size());
    std::vector<std::uint8_t> alpha;
    const int size = PackSmallestAtlas(bytes, pixelHeight_, codepoints, packed, alpha);
    if (size == 0) {
        Log::Error("font: " + what + " at " + std::to_string(pixelHeight_) + " px does not fit a " +
                   std::to_string(kMaxAtlasSize) + " px atlas");
        return false;
    }

    auto f = [](unsigned short v) { return static_cast<float>(v); };
    std::vector<Glyph> baked;
    for (const stbtt_packedchar& p : packed)
        baked.push_back(
            {f(p.x0), f(p.y0), f(p.x1), f(p.y1), p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance});
    StoreGlyphs(slots, baked);
    atlasWidth_ = atlasHeight_ = static_cast<float>(size);
    texture_ = Texture::FromRgba(size, size, WhiteWithAlpha(alpha));
    return texture_ != nullptr;
}

// Baked glyphs go to their slots; a slot the face lacks borrows its ASCII look-alike.
void Font::StoreGlyphs(const std::vector<int>& slots, const std::vector<Glyph>& baked) {
    glyphs_.assign(kSlotCount, Glyph{});
    std::vector<bool> present(kSlotCount, false);
    for (std::size_t k = 0; k < slots.size(); ++k) {
        glyphs_[static_cast<std::size_t>(slots[k])] = baked[k];
        present[static_cast<std::size_t>(slots[k])] = true;
    }
    for (int slot = kLatinSlot; slot < kSlotCount; ++slot) {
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
