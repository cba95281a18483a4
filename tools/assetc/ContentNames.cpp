/*
 * Checks names against a fixed set of characters and returns them ready for use; the source path
 * serves only to point the error at its file.
 */
#include "assetc/ContentNames.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "assetc/BuildError.h"

namespace Assetc {

std::string ContentNames::ArchivePart(const std::filesystem::path& source,
                                      const std::string& name) {
    static const std::regex allowed("[A-Za-z0-9_-]+");
    if (!std::regex_match(name, allowed))
        throw BuildError(source, "name \"" + name + "\" may only hold letters, digits, _ and -");
    std::string lower = name;
    // Going through unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string ContentNames::AssetName(const std::filesystem::path& source, const std::string& name) {
    // The first character may not be "." or "-": "a.b-c" passes, "-a" and an empty name do not.
    // Case is kept.
    static const std::regex allowed("[A-Za-z0-9_][A-Za-z0-9_.-]*");
    if (!std::regex_match(name, allowed))
        throw BuildError(source, "name \"" + name + "\" may only hold letters, digits, _, - and .");
    return name;
}

}  // namespace Assetc
