#include "assetc/SvgKit.h"

#include <regex>

#include "assetc/BuildError.h"

namespace Assetc {

namespace {

// Where the root element's start tag ends, or npos.
std::size_t RootTagEnd(const std::string& text) {
    std::size_t at = text.find("<svg");
    return at == std::string::npos ? at : text.find('>', at);
}

}  // namespace

SvgKit SvgKit::Load(const std::filesystem::path& kitDir) {
    SvgKit kit;
    if (!std::filesystem::is_directory(kitDir)) return kit;
    static const std::regex partId(R"(\bid="([^"]*)\")");
    for (const auto& file : FileIo::ListFiles(kitDir)) {
        // The kit's guide for whoever draws with it; it ships nothing.
        if (file.filename() == "README.md") continue;
        if (file.extension() != ".svg") throw BuildError(file, "not an .svg file");
        std::string text = FileIo::ReadText(file);
        std::size_t open = RootTagEnd(text), close = text.rfind("</svg>");
        if (open == std::string::npos || close == std::string::npos || close < open)
            throw BuildError(file, "not an SVG document");
        std::string inner = text.substr(open + 1, close - open - 1);
        for (std::sregex_iterator it(inner.begin(), inner.end(), partId), end; it != end; ++it) {
            const std::string id = (*it)[1];
            // Kit ids are lower case so a part can never become a named group of a scene.
            if (id.rfind("kit-", 0) != 0)
                throw BuildError(file, "id \"" + id + "\" of a kit part must begin with kit-");
        }
        kit.defs_ += inner;
    }
    return kit;
}

Bytes SvgKit::Apply(const std::filesystem::path& file, const Bytes& svg) const {
    std::string text(svg.begin(), svg.end());
    if (text.find("\"#kit-") == std::string::npos) return svg;
    if (defs_.empty()) throw BuildError(file, "uses a kit part, but content/kit is empty");
    std::size_t at = RootTagEnd(text);
    if (at == std::string::npos) return svg;  // the structure parser names the fault
    text.insert(at + 1, "<defs>" + defs_ + "</defs>");
    return Bytes(text.begin(), text.end());
}

}  // namespace Assetc
