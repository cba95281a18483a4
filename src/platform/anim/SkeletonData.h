#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/anim/KeyCurve.h"
#include "platform/math/Color.h"

namespace Engine {

struct BoneData {
    std::string name;
    int parent = -1;  // index of a bone listed earlier; -1 for a root
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;  // degrees
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;    // sprite name; empty shows nothing
    int attachmentIndex = -1;  // into SkeletonData::attachmentNames; -1 for none
    int order = 0;             // larger draws in front
    Color color;               // setup tint; alpha 0 starts the slot hidden
};

// A key of a bone timeline: rotate uses x as degrees added to the setup rotation, translate adds
// (x, y) to the setup position, scale multiplies the setup scale by (x, y). The curve shapes the
// way to the next key.
struct BoneKey {
    float time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    KeyCurve curve;
};

struct BoneTimeline {
    enum class Type { Rotate, Translate, Scale };
    int bone = 0;
    Type type = Type::Rotate;
    std::vector<BoneKey> keys;  // sorted by time
};

// Attachment keys always step; an empty name hides the slot.
struct AttachmentKey {
    float time = 0.0f;
    std::string name;
    int index = -1;  // into SkeletonData::attachmentNames; -1 hides
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;  // sorted by time
};

// A slot's tint at a time; the curve shapes the way to the next key, all four channels alike.
struct ColorKey {
    float time = 0.0f;
    Color color;
    KeyCurve curve;
};

struct ColorTimeline {
    int slot = 0;
    std::vector<ColorKey> keys;  // sorted by time
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0.0f;  // as given, else the last key's time
    std::vector<BoneTimeline> boneTimelines;
    std::vector<AttachmentTimeline> attachmentTimelines;
    std::vector<ColorTimeline> colorTimelines;
};

// A skeleton as authored: bones, slots and animations. The JSON:
//   {"boneCount": 2, "slotCount": 1,          (optional; checked against the lists)
//    "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1, "y": 0,
//               "rotation": 0, "scaleX": 1, "scaleY": 1}],
//    "slots": [{"name": "hand", "bone": "arm", "attachment": "atlas:hand", "order": 0,
//               "color": [1, 1, 1, 1]}],
//    "animations": {"wave": {"duration": 1.5,
//        "bones": {"arm": {"rotate": [{"time": 0, "angle": 0, "curve": "smooth"}],
//                          "translate": [{"time": 0, "x": 0, "y": 0}],
//                          "scale": [{"time": 0, "x": 1, "y": 1, "curve": [0.2, 0, 0.8, 1]}]}},
//        "slots": {"hand": {
//            "attachment": [{"time": 0.5, "name": "atlas:fist"}],
//            "color": [{"time": 0, "color": [1, 1, 1, 0.5], "curve": "smooth"}]}}}}}
// Bones are in world units, y up, rotation in degrees counter-clockwise. A slot "color" is
// [r, g, b] or [r, g, b, a] in 0..1 (values beyond are clamped), white by default. Colour keys
// replace the setup colour rather than multiply it, so a slot hidden in the setup pose (alpha 0)
// can be shown by a key.
// An animation's "duration" (seconds, >= 0) defaults to its last key's time.
// Curves: "linear" (default), "stepped", "smooth" or a cubic bezier [cx1, cy1, cx2, cy2].
class SkeletonData {
  public:
    // Null with error set when the document is malformed. Names that point nowhere (a parent or
    // slot bone, a timeline's bone or slot) and bad counts are logged and skipped, so the rest
    // still loads and draws. `source` names the skeleton in those lines (its asset reference).
    static std::shared_ptr<SkeletonData> Parse(std::string_view json, std::string& error,
                                               std::string_view source = {});
    // The same from JSON parsed beforehand, as archives parse theirs on the worker.
    static std::shared_ptr<SkeletonData> FromJson(const nlohmann::json& doc, std::string& error,
                                                  std::string_view source = {});

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<SkeletonAnimationData> animations;
    // Every attachment name the slots and keys use, once each, so a pose is a list of indices.
    std::vector<std::string> attachmentNames;

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const SkeletonAnimationData* FindAnimation(std::string_view name) const;
};

}  // namespace Engine
