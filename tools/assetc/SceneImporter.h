#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assetc/SpriteImage.h"
#include "assetc/SvgDocument.h"
#include "assetc/SvgRenderer.h"

namespace Assetc {

// What the import found for one node of the document.
struct ScenePart {
    SvgPoint pivot;      // page pixels
    std::string sprite;  // empty when the group has no paint of its own
};

// Turns an SVG scene into sprites and a scene object tree. The document becomes the root object
// (named after the file, at the origin, drawing whatever lies outside the named groups); each
// named group becomes a child object of the group around it, with its own sprite cut to its
// paint, placed where it is drawn and turning about its pivot marker (or its middle). The world
// origin is the document's pivot marker, or the middle of the page; y points up, 100 px a unit.
class SceneImporter {
  public:
    SceneImporter(const SvgDocument& doc, std::string rootName, std::string sheetArchive);

    // Fills `sprites` and returns the tree as layout JSON with SpriteRenderer components.
    nlohmann::json Import(std::vector<SpriteImage>& sprites);
    // After Import: one part per node of the document, in the same order.
    const std::vector<ScenePart>& parts() const { return parts_; }

  private:
    const SvgDocument& doc_;
    SvgRenderer renderer_;
    std::string rootName_;
    std::string sheetArchive_;
    std::vector<ScenePart> parts_;

    nlohmann::json ImportNode(int index, SvgPoint parentPivot, std::vector<SpriteImage>& sprites);
    std::vector<std::string> ChildIds(const SvgNode& node) const;
};

}  // namespace Assetc
