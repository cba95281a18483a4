/*
 * Registers archives by path and refuses a second one under the same path.
 */
#include "assetc/BuildOutput.h"

#include "assetc/BuildError.h"

namespace Assetc {

void BuildOutput::AddArchive(const std::string& path, Bytes bytes,
                             std::vector<std::string> dependencies,
                             const std::filesystem::path& source) {
    // emplace keeps the first source when the path is taken, so the error can name both, and the
    // throw comes before any bytes are replaced.
    auto [it, added] = sources_.emplace(path, source);
    if (!added)
        throw BuildError(source, "makes archive \"" + path + "\", which " + it->second.string() +
                                     " makes already");
    archives_[path] = std::move(bytes);
    dependencies_[path] = std::move(dependencies);
}

}  // namespace Assetc
