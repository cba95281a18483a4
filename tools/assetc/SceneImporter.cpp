/*
 * Walks the document's nodes depth first and makes a sprite and a JSON object for each, a node
 * without paint of its own getting no sprite. Each node's pivot is settled before its children are
 * visited, since their positions are relative to it. The sprites are appended to the caller's
 * list, while `parts_` is filled by node index.
 */
#include "assetc/SceneImporter.h"

#include <cmath>

#include "assetc/SceneUnits.h"

namespace Assetc {

namespace {

SvgPoint Middle(const PixelRect& r) {
    return {r.x + r.w / 2.0, r.y + r.h / 2.0};
}

// The y difference is reversed because page y points down: a pivot at (150, 80) under a parent at
// (100, 100) gives the position (0.5, 0.2).
nlohmann::json Transform(SvgPoint pivot, SvgPoint parentPivot) {
    return {{"position",
             {Tidy((pivot.x - parentPivot.x) / kPixelsPerUnit),
              Tidy((parentPivot.y - pivot.y) / kPixelsPerUnit), 0}},
            {"rotation", {0, 0, 0}},
            {"scale", {1, 1, 1}}};
}

}  // namespace

SceneImporter::SceneImporter(const SvgDocument& doc, std::string rootName, std::string sheetArchive)
    : doc_(doc),
      renderer_(doc),
      rootName_(std::move(rootName)),
      sheetArchive_(std::move(sheetArchive)) {}

nlohmann::json SceneImporter::Import(std::vector<SpriteImage>& sprites) {
    const SvgNode& root = doc_.nodes()[0];
    SvgPoint origin = root.pivot.value_or(SvgPoint{doc_.width() / 2.0, doc_.height() / 2.0});
    // Sized up front because ImportNode writes by index; it also drops the results of an earlier
    // import.
    parts_.assign(doc_.nodes().size(), ScenePart{});
    return ImportNode(0, origin, sprites);
}

std::vector<std::string> SceneImporter::ChildIds(const SvgNode& node) const {
    std::vector<std::string> ids;
    for (int c : node.children)
        ids.push_back(doc_.nodes()[c].id);
    return ids;
}

nlohmann::json SceneImporter::ImportNode(int index, SvgPoint parentPivot,
                                         std::vector<SpriteImage>& sprites) {
    const SvgNode& node = doc_.nodes()[index];
    // Child groups are left out of this node's picture, as each is drawn into its own.
    const std::vector<std::string> hidden = ChildIds(node);
    std::optional<PixelRect> rect;
    Image picture;
    if (auto bounds = renderer_.Bounds(node.id, hidden)) {
        Image area = renderer_.Render(node.id, hidden, *bounds);
        if (auto paint = area.PaintBounds()) {
            picture = area.Crop(*paint);
            // The paint box is relative to the rendered area, so adding the bounds' corner takes
            // it back to page pixels.
            rect = PixelRect{bounds->x + paint->x, bounds->y + paint->y, paint->w, paint->h};
        }
    }
    // The root takes the origin handed in, so its position comes out as zero. Other nodes use
    // their marker, else the middle of their paint, else the parent's pivot.
    SvgPoint pivot =
        index == 0 ? parentPivot : node.pivot.value_or(rect ? Middle(*rect) : parentPivot);
    std::string name = index == 0 ? rootName_ : node.id;
    parts_[index] = {pivot, rect ? name : std::string()};
    nlohmann::json components = nlohmann::json::array();
    if (rect) {
        // The sprite's pivot is a fraction from its lower left corner: a rect with y = 10 and h =
        // 40 and a pivot at y = 20 give (50 - 20) / 40 = 0.75. A marker outside the paint gives a
        // value below 0 or above 1.
        sprites.push_back({name, std::move(picture), Tidy((pivot.x - rect->x) / rect->w),
                           Tidy((rect->y + rect->h - pivot.y) / rect->h), doc_.file()});
        components.push_back({{"type", "SpriteRenderer"},
                              {"sprite", sheetArchive_ + ":" + name},
                              {"color", {1, 1, 1, 1}}});
    }
    nlohmann::json children = nlohmann::json::array();
    for (int c : node.children)
        children.push_back(ImportNode(c, pivot, sprites));
    return {{"name", name},
            {"active", true},
            {"layer", 0},
            {"transform", Transform(pivot, parentPivot)},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

}  // namespace Assetc
