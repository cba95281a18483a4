#pragma once

// The asset archive format, shared by the engine and the asset compiler.
//
// An archive is a zip file. Its entry "index.json" lists the assets it holds:
//
//   {"format": 1,
//    "assets": [
//      {"name": "mainview", "type": "layout", "entry": "layout/mainview.json"},
//      {"name": "item", "type": "text", "entry": "text/item.bytes"},
//      {"name": "myfont.ttf", "type": "font", "entry": "font/myfont.ttf"},
//      {"name": "page0", "type": "atlas", "entry": "atlas/page0.png",
//       "sprites": [{"name": "btn_music", "x": 0, "y": 0, "w": 256, "h": 256,
//                    "pivot": [0.5, 0.5]}]},
//      {"name": "hen", "type": "data", "entry": "data/hen.json"},
//      {"name": "player1", "type": "skeleton", "entry": "skeleton/player1.json"},
//      {"name": "manifest", "type": "manifest", "entry": "manifest.json"}]}
//
// Asset names are unique within an archive. Entry names are data, never file-system paths: an
// entry name with "..", a leading "/", a backslash or a drive letter is refused. Sprite rectangles
// are pixels of their page from its top-left corner; pivots are fractions of the rectangle from
// its bottom-left corner. A "skeleton" asset is the JSON of a skeletal figure, as
// src/platform/anim/SkeletonData.h reads it; its slots name sprites by full reference.
//
// The manifest archive "StreamingAssets" holds one asset of type "manifest" whose entry is
//
//   {"archives": {"prefabs/ui/mainview": ["assets/font/myfont", "assets/sprite/common"]}}
//
// giving, for each archive's relative path, the full ordered list of every archive it depends
// on, directly or not, dependencies before what needs them.
//
// A layout entry is the JSON of one scene object tree:
//
//   {"name": "MainView", "active": true, "layer": 5,
//    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//             "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
//    "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
//    "components": [{"type": "UIImage", "sprite": "assets/sprite/common:btn_music",
//                    "color": [1, 1, 1, 1], "raycastTarget": true}],
//    "children": [ ... ]}
//
// "rect" makes the object's transform a rect transform (its local position z, rotation and scale
// still come from "transform"). A sprite is named "<archive relative path>:<sprite name>", found
// in that archive among the layout archive's dependencies (or the layout archive itself).

namespace Engine::ArchiveFormat {

inline constexpr const char* kIndexEntry = "index.json";
inline constexpr int kVersion = 1;
inline constexpr const char* kManifestArchive = "StreamingAssets";

}  // namespace Engine::ArchiveFormat
