#pragma once

#include <filesystem>

#include "assetc/BuildOutput.h"

namespace Assetc {

// content/config/<name>/* → the archive "prefabs/config/<name>": each file a text asset named
// after the file without its extension, in file-name order, its bytes scrambled with the
// settings the engine's loader shares (platform/assets/ScrambleSettings.h).
class ConfigCompiler {
  public:
    static void Compile(const std::filesystem::path& folder, BuildOutput& out);
};

}  // namespace Assetc
