#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "assetc/BuildOutput.h"

namespace Assetc {

// content/layouts/<view>.json → the archive "prefabs/ui/<view>" with one layout asset "<view>"
// (both lower case). The file is one scene object tree in the archive format's layout form, plus:
//   - "usesFont": true at the top makes the app font a dependency (the key is not shipped);
//   - an object {"scene": "<sheet>/<svg file name>", ...} stands for that scene's tree, its other
//     keys (name, active, layer, and the parts of transform or rect they give) replacing the
//     scene root's.
// Every string "assets/sprite/<sheet>:<sprite>" in a component must name a built sprite, and every
// value under a "skeleton" key a built skeleton ("assets/sprite/<sheet>:<file>"); the layout
// depends on each sheet it names. Sheets must be compiled first.
class LayoutCompiler {
  public:
    static constexpr const char* kFontArchive = "assets/font/myfont";

    static void Compile(const std::filesystem::path& file, BuildOutput& out);
};

}  // namespace Assetc
