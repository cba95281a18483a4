/*
 * Builds the font archive from a small JSON file that names a font and, optionally, its licence.
 * Broken JSON, a missing source or bytes that do not look like a font stop the build, while a
 * missing licence file only prints a warning. The archive name comes from LayoutCompiler, so
 * layouts that use the font depend on exactly this archive.
 */
#include "assetc/FontCompiler.h"

#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "assetc/ArchiveWriter.h"
#include "assetc/BuildError.h"
#include "assetc/LayoutCompiler.h"

namespace fs = std::filesystem;

namespace Assetc {

namespace {

// Looks at the first four bytes only; the size test before it keeps memcmp inside the buffer.
bool LooksLikeTrueType(const Bytes& b) {
    static const std::uint8_t kTags[][4] = {
        {0, 1, 0, 0}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'}};
    if (b.size() < 12) return false;
    for (const auto& tag : kTags)
        if (std::memcmp(b.data(), tag, 4) == 0) return true;
    return false;
}

// Gives an empty path when the key is absent, which Compile takes as an error for "source" and as
// nothing to add for "licence". In content/font.json, "fonts/a.ttf" becomes content/fonts/a.ttf.
fs::path Resolve(const fs::path& configFile, const nlohmann::json& config, const char* key) {
    if (!config.contains(key)) return {};
    if (!config[key].is_string())
        throw BuildError(configFile, std::string("\"") + key + "\" must be a path");
    fs::path p = config[key].get<std::string>();
    return p.is_absolute() ? p : configFile.parent_path() / p;
}

}  // namespace

void FontCompiler::Compile(const fs::path& configFile, BuildOutput& out) {
    nlohmann::json config;
    try {
        config = nlohmann::json::parse(FileIo::ReadText(configFile));
    } catch (const nlohmann::json::parse_error& e) {
        throw BuildError(configFile, std::string("invalid JSON: ") + e.what());
    }
    if (!config.is_object()) throw BuildError(configFile, "must be a JSON object");
    fs::path source = Resolve(configFile, config, "source");
    if (source.empty()) throw BuildError(configFile, "has no \"source\" font file");
    Bytes font = FileIo::Read(source);
    if (!LooksLikeTrueType(font)) throw BuildError(source, "not a TrueType font");

    ArchiveWriter writer;
    // The asset name is fixed, whatever the source file is called.
    writer.Add({{"name", "myfont.ttf"}, {"type", "font"}}, "font/myfont.ttf", std::move(font));
    fs::path licence = Resolve(configFile, config, "licence");
    // With an error code, is_regular_file returns false instead of throwing, so a path that cannot
    // be examined also ends in the warning.
    std::error_code ec;
    if (!licence.empty() && fs::is_regular_file(licence, ec))
        writer.AddText("licence", FileIo::Read(licence));
    else if (!licence.empty())
        std::cerr << "assetc: " << configFile.string() << ": licence file " << licence.string()
                  << " is missing; the font ships without it\n";
    out.AddArchive(LayoutCompiler::kFontArchive, writer.Finish(), {}, configFile);
}

}  // namespace Assetc
