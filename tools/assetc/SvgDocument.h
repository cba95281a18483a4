#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "assetc/FileIo.h"
#include "assetc/SvgKit.h"
#include "assetc/SvgTransform.h"

namespace Assetc {

// A point in document pixels, from the top-left corner.
struct SvgPoint {
    double x = 0, y = 0;
};

// Node 0 is the whole document; the others are the named groups, each under the nearest named
// group that holds it (or the document).
struct SvgNode {
    std::string id;
    int parent = -1;
    std::vector<int> children;
    std::optional<SvgPoint> pivot;
    // Places in document order, counting every element from the root's 0: the group's own start
    // tag, and its first painted element that no named group inside it holds (-1: none).
    int element = 0;
    int firstPaint = -1;
    // From the coordinates the group is written in (its parent element's; for the document, its
    // content's) to page pixels: what a transform put around the group would act in.
    SvgTransform outer;
};

// The structure of an SVG file as far as sprites need it: its size, its named groups and their
// pivot markers. A named group is a <g> whose id starts with a capital letter ("Crab",
// "LeftHand"), which leaves editor-made ids like "g42" or "layer1" alone. A pivot marker is a
// <circle id="pivot"> or <circle class="pivot">; it belongs to the nearest named group around
// it and is never drawn. One user unit is one pixel, so the size must be given in px.
class SvgDocument {
  public:
    // The kit's parts are added first when the document uses any (see SvgKit).
    static SvgDocument Load(const std::filesystem::path& file, const SvgKit* kit = nullptr);
    // A document made in memory; `file` names it in messages.
    static SvgDocument FromBytes(const std::filesystem::path& file, Bytes bytes);

    const std::filesystem::path& file() const { return file_; }
    const Bytes& bytes() const { return bytes_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The user point at the page's top-left corner (the viewBox's x and y).
    SvgPoint origin() const { return origin_; }
    const std::vector<SvgNode>& nodes() const { return nodes_; }
    bool IsScene() const { return nodes_.size() > 1; }

  private:
    friend class SvgStructureParser;
    std::filesystem::path file_;
    Bytes bytes_;
    int width_ = 0, height_ = 0;
    SvgPoint origin_;
    std::vector<SvgNode> nodes_;
};

}  // namespace Assetc
