/*
 * Joins file names to the data folder by plain concatenation, which works because SetRootFolder
 * leaves ROOT_PATH ending in a separator.
 */
#include "core/ClientConfig.h"

namespace BasicScript {

std::string ClientConfig::GetPath(std::string_view fileName) {
    std::string path = ROOT_PATH;
    path += fileName;
    return path;
}

void ClientConfig::SetRootFolder(std::string_view folder) {
    ROOT_PATH = folder;
    if (ROOT_PATH.empty() || ROOT_PATH.back() != '/') ROOT_PATH += '/';
}

}  // namespace BasicScript
