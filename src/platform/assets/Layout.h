#pragma once

#include <memory>
#include <string_view>

#include "platform/assets/JsonDocument.h"
#include "platform/assets/LayoutAsset.h"
#include "platform/assets/LayoutContext.h"

namespace Engine {

// Builds the scene object tree of a layout's JSON (see ArchiveFormat.h) in the current scene.
// Per object: "name" (required), "active" (default true), "layer" (0..31, default 0), "rect" (a
// rect transform), "transform" (local position, rotation, scale), "components" in order through
// the context's registry, "children" in order. The rect's anchoredPosition, when given, places the
// object; the transform's position then only contributes z.
class Layout {
  public:
    // Levels of objects a layout may nest, the top object being the first.
    static constexpr int kMaxDepth = 64;

    // Main thread: the tree is made in the current scene. Null, after one error line naming the
    // source and the JSON path, when the JSON does not parse, a name is missing, a value has the
    // wrong type or the tree nests too deep. An unknown component type is logged once and
    // skipped; a missing sprite is logged once and left empty.
    static std::unique_ptr<LayoutAsset> Build(std::string_view json, LayoutContext& ctx);
    // The same from JSON parsed beforehand, as archives parse theirs on the worker while they
    // open; a document that did not parse fails as above.
    static std::unique_ptr<LayoutAsset> Build(const JsonDocument& json, LayoutContext& ctx);
};

}  // namespace Engine
