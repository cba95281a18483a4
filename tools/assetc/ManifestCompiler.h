#pragma once

#include "assetc/BuildOutput.h"

namespace Assetc {

// The manifest archive "StreamingAssets": for every archive, every archive it needs, directly or
// not, dependencies before what needs them (a depth-first walk, direct dependencies in the order
// given). A missing archive or a cycle is a build error.
class ManifestCompiler {
  public:
    static void Compile(const std::filesystem::path& contentDir, BuildOutput& out);
    static std::vector<std::string> FullDependencies(const BuildOutput& out,
                                                     const std::string& archive);
};

}  // namespace Assetc
