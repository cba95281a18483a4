#pragma once

#include <string>
#include <vector>

#include "assetc/SvgDocument.h"

namespace Assetc {

// A skeletal figure's bones as its SVG names them: one per node of the document, the root named
// after the file, the others after their groups.
class Rig {
  public:
    // Throws BuildError when a group has the root's name (two bones would share it).
    static std::vector<std::string> BoneNames(const SvgDocument& doc, const std::string& rootName);
};

}  // namespace Assetc
