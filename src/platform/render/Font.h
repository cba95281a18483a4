#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Texture.h"

namespace Engine {

// A TrueType or OpenType face baked at one pixel height into one atlas: printable ASCII, Latin-1
// and a few punctuation marks. Text is UTF-8; anything not baked draws as '?'. The atlas is white
// with the glyph coverage in alpha, so the vertex colour tints the text. Faces are read with
// FreeType, which checks what it reads, so a damaged file costs a log line and not the app.
class Font {
  public:
    // Null (and one log line naming the file) when it is missing or not a usable font, or when a
    // quarter or more of its glyphs are damaged. Fewer damaged glyphs draw as '?' (or as their
    // ASCII look-alike), with one log line.
    static std::shared_ptr<Font> FromFile(const std::string& path, float pixelHeight);
    static std::shared_ptr<Font> FromBytes(std::vector<std::uint8_t> bytes, float pixelHeight,
                                           const std::string& what);

    float pixelHeight() const { return pixelHeight_; }
    // Distance between baselines of consecutive lines.
    float lineHeight() const { return lineHeight_; }
    // Above the baseline (positive) and below it (negative), in pixels.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    // The advance of the whole string, in pixels.
    float MeasureWidth(std::string_view utf8) const;
    // Appends two triangles per visible glyph, starting at x on the baseline (pixels, origin top
    // left). Allocates only if the caller's vectors have to grow.
    void AppendText(std::string_view utf8, float x, float baselineY, Color32 color,
                    std::vector<Vertex>& vertices, std::vector<int>& indices) const;

  private:
    // Where a glyph sits in the atlas and how it stands on the baseline, in pixels.
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;            // atlas rectangle
        float left = 0, top = 0, right = 0, bottom = 0;  // quad relative to the pen
        float advance = 0;
    };

    Font() = default;
    bool Bake(const std::vector<std::uint8_t>& bytes, const std::string& what);
    void StoreGlyphs(const std::vector<int>& slots, const std::vector<Glyph>& baked);
    const Glyph& GlyphFor(char32_t codepoint) const;
    void AppendQuad(const Glyph& glyph, float penX, float baselineY, Color32 color,
                    std::vector<Vertex>& vertices, std::vector<int>& indices) const;

    float pixelHeight_ = 0;
    float lineHeight_ = 0;
    float ascent_ = 0;
    float descent_ = 0;
    float atlasWidth_ = 1;
    float atlasHeight_ = 1;
    std::shared_ptr<Texture> texture_;
    std::vector<Glyph> glyphs_;  // ASCII, then Latin-1, then the extra marks, in slot order
};

}  // namespace Engine
