#pragma once

#include <filesystem>

#include "assetc/BuildOutput.h"

namespace Assetc {

struct BuildOptions {
    std::filesystem::path content;  // the sources
    std::filesystem::path out;      // the data folder: only what ships
    std::filesystem::path work;     // the compiler's own bookkeeping
};

// The whole build. content/ may hold font.json, sprites/<sheet>/, config/<name>/,
// layouts/<view>.json, audio/ and README.md; anything else there is a mistake and fails the
// build.
class Builder {
  public:
    // Compiles every source in memory; throws BuildError for the first broken one.
    static BuildOutput Compile(const std::filesystem::path& contentDir);
    // Compiles, then writes the data and work folders. Archives that an earlier build wrote and
    // this one no longer makes are removed; nothing else in the data folder is touched.
    static BuildOutput Build(const BuildOptions& options);

    static constexpr const char* kOutputList = "outputs.txt";
};

}  // namespace Assetc
