#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assetc/AnimParser.h"
#include "assetc/SceneImporter.h"
#include "assetc/SvgDocument.h"

namespace Assetc {

// A rigged SVG and its animations → the skeleton JSON the engine reads (Engine::SkeletonData).
// Bones are the document's nodes in document order (parents first), each at its pivot relative
// to its parent's, in world units with y up and setup rotation 0, scale 1; each has a slot of its
// name drawing its sprite, ordered by where the group's own paint begins in the document. Keys
// change from the SVG's terms (px, y down, clockwise) to the engine's (units, y up,
// anticlockwise).
class SkeletonCompiler {
  public:
    // `parts` and `bones` as SceneImporter and Rig give them for `doc`; slot sprites are named
    // "<sheetArchive>:<sprite>".
    static nlohmann::json Compile(const SvgDocument& doc, const std::vector<ScenePart>& parts,
                                  const std::vector<std::string>& bones, const AnimSet& anims,
                                  const std::string& sheetArchive);
};

}  // namespace Assetc
