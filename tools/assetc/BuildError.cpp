/*
 * Builds the message once, in the constructor, and keeps the path separately so callers need not
 * parse it out.
 */
#include "assetc/BuildError.h"

namespace Assetc {

BuildError::BuildError(const std::filesystem::path& file, const std::string& reason)
    : std::runtime_error(file.string() + ": " + reason), file_(file) {}

BuildError::BuildError(const std::filesystem::path& file, int line, const std::string& reason)
    : std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + reason), file_(file) {}

}  // namespace Assetc
