#pragma once

#include <filesystem>
#include <string>

#include "assetc/FileIo.h"

namespace Assetc {

// The shared parts every character is composed from (eyes, mouths, cheeks, hands …):
// content/kit/*.svg, each an SVG whose parts are elements with an id beginning "kit-", usually
// <symbol>s. A sprite SVG uses a part with <use href="#kit-eye" …/>; the compiler then puts the
// whole kit into that document's <defs> before drawing it, so every sheet draws the same parts.
class SvgKit {
  public:
    // An empty kit when the folder does not exist.
    static SvgKit Load(const std::filesystem::path& kitDir);

    bool empty() const { return defs_.empty(); }
    // The document with the kit's parts added when it refers to any; otherwise unchanged.
    Bytes Apply(const std::filesystem::path& file, const Bytes& svg) const;

  private:
    std::string defs_;  // the inner markup of every kit file, in file-name order
};

}  // namespace Assetc
