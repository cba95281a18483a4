#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vec2.h"
#include "platform/render/Sprite.h"

namespace Engine {

// One sprite rectangle of an atlas page, as the index lists it.
struct ArchiveSpriteRect {
    std::string name;
    PixelRect rect;  // pixels of the page, from its top-left corner
    Vec2 pivot{0.5f, 0.5f};
};

// One asset of an archive: its name, type and the zip entry holding it.
struct ArchiveAsset {
    std::string name;
    std::string type;
    std::string entry;
    std::vector<ArchiveSpriteRect> sprites;  // atlas pages only
};

// The parsed "index.json" of an archive (format in ArchiveFormat.h). Pure: no zip, no I/O, so it
// can be fuzzed on its own.
class ArchiveIndex {
  public:
    // True and `out` filled for a valid index; false, `out` emptied and the reason in `error`
    // otherwise. Never throws on bad input.
    static bool Parse(std::string_view json, ArchiveIndex& out, std::string& error);

    const std::vector<ArchiveAsset>& assets() const { return assets_; }
    // Null when the archive has no asset of that name.
    const ArchiveAsset* Find(std::string_view name) const;

  private:
    std::vector<ArchiveAsset> assets_;
};

}  // namespace Engine
