#pragma once

#include <filesystem>

#include "assetc/BuildOutput.h"

namespace Assetc {

// content/font.json → the archive "assets/font/myfont" with the asset "myfont.ttf" and, when
// the licence file exists, its text as the text asset "licence". The file names the font's
// source and licence (absolute, or relative to content/):
//   {"source": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
//    "licence": "/usr/share/doc/fonts-dejavu-core/copyright"}
class FontCompiler {
  public:
    static void Compile(const std::filesystem::path& configFile, BuildOutput& out);
};

}  // namespace Assetc
