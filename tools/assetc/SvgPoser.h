#pragma once

#include <map>
#include <vector>

#include "assetc/AnimSampler.h"
#include "assetc/SvgDocument.h"
#include "assetc/XmlTree.h"

namespace Assetc {

// Draws a rig in a pose without the engine: the document is rewritten so that each named group
// (and the document's content, for the root bone) sits in a transform for its bone's pose, turning
// about its pivot, and each bone's own paint carries its slot's alpha as opacity and its colour as
// a multiplying filter. Nested groups compose as bones do, so a child follows its parent.
class SvgPoser {
  public:
    // `pivots`: one per node of `doc`, in page pixels (as the scene import places them).
    SvgPoser(const SvgDocument& doc, std::vector<SvgPoint> pivots);

    // The posed document, one pose per node, with `margin` px of page added on every side (the
    // figure moves by that much right and down), ready for SvgRenderer.
    SvgDocument Pose(const std::vector<BonePose>& poses, int margin) const;

  private:
    friend class PoseWriter;
    const SvgDocument& doc_;
    std::vector<SvgPoint> pivots_;
    XmlNode tree_;
    std::map<int, int> nodeAt_;    // element place → node, for the named groups and the root
    std::vector<int> subtreeEnd_;  // element place → the place after its last descendant
};

}  // namespace Assetc
