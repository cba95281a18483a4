// Feeds arbitrary bytes to the font loader as a TrueType file; the first byte picks the pixel
// height. A refused font is one log line; an accepted one has an atlas, and text drawn with it
// samples only inside that atlas, with triangles that name only the corners it made.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/render/Font.h"

namespace {

// Every range the font bakes, a malformed sequence and a code point it never bakes.
const std::string& SampleText() {
    static const std::string text = [] {
        std::string s;
        for (char c = 0x20; c < 0x7F; ++c)
            s += c;
        s += "\xC2\xA0\xC3\xA9\xC3\xBF \xE2\x80\x94\xE2\x80\xA6\xEF\xBF\xBD \xFF\xC3 "
             "\xF0\x9F\x8E\xB5";
        return s;
    }();
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto& log = FuzzSupport::LogCounter::Get();
    const float pixelHeight = 4.0f + static_cast<float>(data[0] % 61);
    log.Reset();
    auto font = Engine::Font::FromBytes(std::vector<std::uint8_t>(data + 1, data + size),
                                        pixelHeight, "fuzz.ttf");
    if (!font) {
        FUZZ_REQUIRE(log.lines() == 1 && log.warningsOrErrors() == 1);
        return 0;
    }
    FUZZ_REQUIRE(font->texture() != nullptr);
    FUZZ_REQUIRE(std::isfinite(font->lineHeight()) && std::isfinite(font->ascent()));
    FUZZ_REQUIRE(std::isfinite(font->MeasureWidth(SampleText())));

    std::vector<Engine::Vertex> vertices;
    std::vector<int> indices;
    font->AppendText(SampleText(), 10.0f, 40.0f, Engine::Color32{255, 255, 255, 255}, vertices,
                     indices);
    FUZZ_REQUIRE(indices.size() % 3 == 0);
    for (int i : indices)
        FUZZ_REQUIRE(i >= 0 && static_cast<std::size_t>(i) < vertices.size());
    for (const Engine::Vertex& v : vertices)
        FUZZ_REQUIRE(v.u >= 0.0f && v.u <= 1.0f && v.v >= 0.0f && v.v <= 1.0f);
    return 0;
}
