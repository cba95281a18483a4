#pragma once

#include <filesystem>

#include "assetc/BuildOutput.h"
#include "assetc/SvgKit.h"

namespace Assetc {

// content/sprites/<sheet>/*.svg → the atlas archive "assets/sprite/<sheet>". A plain SVG is one
// sprite named after its file, drawn at its own size, turning about its pivot marker or its
// middle. An SVG with named groups is a scene (see SceneImporter): its sprites join the sheet and
// its object tree becomes available to layouts as "<sheet>/<file name>". An SVG with an .anim of
// the same name beside it is a skeletal figure: imported as a scene, plus a "skeleton" asset named
// after the file (see SkeletonCompiler).
class SheetCompiler {
  public:
    static void Compile(const std::filesystem::path& sheetDir, const SvgKit& kit, BuildOutput& out);
};

}  // namespace Assetc
