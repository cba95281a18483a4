/*
 * Turns skeleton JSON into SkeletonData, replacing the names that bones, slots and keys use to
 * refer to each other with list indices. Parse reads text and hands the document to FromJson,
 * which reads bones, then slots, then animations, because each step looks names up in the lists
 * filled before it. A malformed value throws ParseError from whichever helper meets it, and
 * FromJson turns that into a null result with its message in `error`. A name that points nowhere
 * only goes through Warner, and reading continues. Attachment names get their indices last, when
 * the kept slots and timelines are known.
 */
#include "platform/anim/SkeletonData.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/device/Log.h"

namespace Engine {

namespace {

using json = nlohmann::json;

// Parsing stops at the first malformed value; this carries what and where.
struct ParseError {
    // Starts with the place, such as "bones[2]", because FromJson hands this text to the caller
    // unchanged.
    std::string message;
};

// Logs what a parse skipped, naming the skeleton it is about.
struct Warner {
    // A view, not a copy: the caller's string must outlive the parse.
    std::string_view source;

    void operator()(const std::string& message) const {
        std::string line = "Skeleton";
        if (!source.empty()) {
            line += ' ';
            line += source;
        }
        Log::Warning(line + ": " + message);
    }
};

// An absent key gives the fallback, but a key that is present with any non-number, null included,
// is malformed. String is more lenient and treats null as absent.
double Real(const json& o, const char* key, double fallback, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number()) throw ParseError{where + ": \"" + key + "\" is not a number"};
    return it->get<double>();
}

float Number(const json& o, const char* key, float fallback, const std::string& where) {
    return static_cast<float>(Real(o, key, fallback, where));
}

// A draw order beyond an int keeps its end of the order (converting it as it is would be
// undefined).
int Order(const json& s, std::size_t index, const std::string& where, const Warner& warn) {
    constexpr int kLow = std::numeric_limits<int>::min();
    constexpr int kHigh = std::numeric_limits<int>::max();
    const double order = Real(s, "order", static_cast<double>(index), where);
    // Both int limits are exact as doubles, so the comparison is exact too. The cast drops any
    // fraction: 2.9 becomes 2. An order of 3e9 fails the test and is kept as 2147483647, with a
    // warning.
    if (order >= kLow && order <= kHigh) return static_cast<int>(order);
    const int kept = order < 0 ? kLow : kHigh;
    char text[32];
    std::snprintf(text, sizeof text, "%g", order);
    warn(where + ": \"order\" " + text + " taken as " + std::to_string(kept));
    return kept;
}

// Only presence is enforced by `required`: a required name given as "" is accepted.
std::string String(const json& o, const char* key, const std::string& where, bool required) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) {
        if (required) throw ParseError{where + ": \"" + key + "\" is missing"};
        return {};
    }
    if (!it->is_string()) throw ParseError{where + ": \"" + key + "\" is not a string"};
    return it->get<std::string>();
}

// [r, g, b] or [r, g, b, a]; values beyond 0..1 are clamped, as the renderer would.
Color ColorValue(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() < 3 || v.size() > 4 ||
        !std::all_of(v.begin(), v.end(), [](const json& c) { return c.is_number(); }))
        throw ParseError{where + " is not [r, g, b] or [r, g, b, a]"};
    // Alpha starts at 1 and the loop writes just the channels given, so three values make an
    // opaque colour: [2, 0.5, -1] becomes (1, 0.5, 0, 1).
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < v.size(); ++i)
        c[i] = std::clamp(v[i].get<float>(), 0.0f, 1.0f);
    return {c[0], c[1], c[2], c[3]};
}

// Returns its argument so that a check can be chained into a use. Some callers want the check
// alone, because find() and contains() on a non-object report nothing found rather than fail.
const json& Object(const json& v, const std::string& where) {
    if (!v.is_object()) throw ParseError{where + " is not an object"};
    return v;
}

// Null means the key is absent, which callers may accept; a value of another type throws. The
// pointer leads into the document, so it is valid only as long as the document is.
const json* Array(const json& o, const char* key, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return nullptr;
    if (!it->is_array()) throw ParseError{where + ": \"" + key + "\" is not an array"};
    return &*it;
}

void ParseBones(const json& doc, SkeletonData& data, const Warner& warn) {
    const json* bones = Array(doc, "bones", "skeleton");
    if (!bones) throw ParseError{"skeleton: \"bones\" is missing"};
    for (std::size_t i = 0; i < bones->size(); ++i) {
        std::string where = "bones[" + std::to_string(i) + "]";
        const json& b = Object((*bones)[i], where);
        BoneData bone;
        bone.name = String(b, "name", where, true);
        // Names must be unique because parents, slots and timelines refer to bones by name, and
        // FindBone would only ever reach the first of two.
        if (data.FindBone(bone.name) >= 0)
            throw ParseError{where + ": bone \"" + bone.name + "\" twice"};
        // Parents come before their children, which also rules out cycles.
        if (std::string parent = String(b, "parent", where, false); !parent.empty()) {
            // The bone itself is not in the list yet, so one naming itself as parent is not found
            // either and becomes a root. A parent index is therefore always smaller than the
            // bone's own, and a single pass in list order meets parents first.
            bone.parent = data.FindBone(parent);
            if (bone.parent < 0)
                warn("bone \"" + bone.name + "\": no parent bone \"" + parent +
                     "\" before it; made a root");
        }
        bone.x = Number(b, "x", 0.0f, where);
        bone.y = Number(b, "y", 0.0f, where);
        bone.rotation = Number(b, "rotation", 0.0f, where);
        bone.scaleX = Number(b, "scaleX", 1.0f, where);
        bone.scaleY = Number(b, "scaleY", 1.0f, where);
        data.bones.push_back(std::move(bone));
    }
}

void ParseSlots(const json& doc, SkeletonData& data, const Warner& warn) {
    const json* slots = Array(doc, "slots", "skeleton");
    if (!slots) return;
    for (std::size_t i = 0; i < slots->size(); ++i) {
        std::string where = "slots[" + std::to_string(i) + "]";
        const json& s = Object((*slots)[i], where);
        SlotData slot;
        slot.name = String(s, "name", where, true);
        std::string bone = String(s, "bone", where, true);
        slot.attachment = String(s, "attachment", where, false);
        // The default order is the position in the JSON list, not in data.slots. If slots[1] is
        // left out, slots[2] still gets order 2, so the remaining slots keep their relative order.
        slot.order = Order(s, i, where, warn);
        if (auto c = s.find("color"); c != s.end()) slot.color = ColorValue(*c, where + ".color");
        slot.bone = data.FindBone(bone);
        // Checked after every field has been read, so a malformed value fails the load even in a
        // slot that would be left out.
        if (slot.bone < 0) {
            warn("slot \"" + slot.name + "\": no bone \"" + bone + "\"; slot left out");
            continue;
        }
        data.slots.push_back(std::move(slot));
    }
}

// Files may list keys in any order. The sort is stable, so keys with the same time stay in file
// order, and LastKeyTime relies on the last key being the latest.
template <class Key>
void SortKeys(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

// A key's "curve" (linear when absent).
KeyCurve Curve(const json& key, const std::string& at) {
    KeyCurve curve;
    std::string error;
    // The contains() test is needed because [] on a const json object must not be given an absent
    // key.
    if (!KeyCurve::FromJson(key.contains("curve") ? &key["curve"] : nullptr, curve, error))
        throw ParseError{at + ": " + error};
    return curve;
}

// Leaves timeline.bone for the caller to set.
BoneTimeline ParseBoneTimeline(const json& keys, BoneTimeline::Type type,
                               const std::string& where) {
    BoneTimeline timeline;
    timeline.type = type;
    // The value that leaves the setup pose unchanged: scale multiplies, the other types add. A
    // scale key with only "x": 2 becomes (2, 1) and does not flatten the bone to zero height.
    float fallback = type == BoneTimeline::Type::Scale ? 1.0f : 0.0f;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string at = where + "[" + std::to_string(i) + "]";
        const json& k = Object(keys[i], at);
        BoneKey key;
        key.time = Number(k, "time", 0.0f, at);
        if (type == BoneTimeline::Type::Rotate) {
            key.x = Number(k, "angle", 0.0f, at);
        } else {
            key.x = Number(k, "x", fallback, at);
            key.y = Number(k, "y", fallback, at);
        }
        key.curve = Curve(k, at);
        timeline.keys.push_back(key);
    }
    SortKeys(timeline.keys);
    return timeline;
}

void ParseAnimationBones(const json& bones, const SkeletonData& data, SkeletonAnimationData& anim,
                         const Warner& warn) {
    static const std::pair<const char*, BoneTimeline::Type> types[] = {
        {"rotate", BoneTimeline::Type::Rotate},
        {"translate", BoneTimeline::Type::Translate},
        {"scale", BoneTimeline::Type::Scale}};
    for (const auto& [boneName, timelines] : Object(bones, anim.name + ".bones").items()) {
        std::string where = anim.name + ".bones." + boneName;
        // Without this check a value such as a number would pass as a bone with no timelines.
        Object(timelines, where);
        int bone = data.FindBone(boneName);
        if (bone < 0)
            warn("animation \"" + anim.name + "\": no bone \"" + boneName +
                 "\"; its keys are left out");
        for (const auto& [key, type] : types) {
            const json* keys = Array(timelines, key, where);
            if (!keys) continue;
            // Parsed even when the bone is unknown, so malformed keys fail the load either way;
            // the result is then dropped below.
            BoneTimeline timeline = ParseBoneTimeline(*keys, type, where + "." + key);
            timeline.bone = bone;
            if (bone >= 0) anim.boneTimelines.push_back(std::move(timeline));
        }
    }
}

AttachmentTimeline ParseAttachmentTimeline(const json& keys, const std::string& where) {
    AttachmentTimeline timeline;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string at = where + "[" + std::to_string(i) + "]";
        const json& k = Object(keys[i], at);
        // A key without a name gets an empty one and hides the slot. Its index stays -1 until
        // InternAttachments runs.
        timeline.keys.push_back({Number(k, "time", 0.0f, at), String(k, "name", at, false)});
    }
    SortKeys(timeline.keys);
    return timeline;
}

ColorTimeline ParseColorTimeline(const json& keys, const std::string& where) {
    ColorTimeline timeline;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string at = where + "[" + std::to_string(i) + "]";
        const json& k = Object(keys[i], at);
        ColorKey key;
        key.time = Number(k, "time", 0.0f, at);
        auto c = k.find("color");
        // Unlike a bone key's values, a colour has no neutral default, since it replaces the setup
        // colour.
        if (c == k.end()) throw ParseError{at + ": \"color\" is missing"};
        key.color = ColorValue(*c, at + ".color");
        key.curve = Curve(k, at);
        timeline.keys.push_back(key);
    }
    SortKeys(timeline.keys);
    return timeline;
}

void ParseAnimationSlots(const json& slots, const SkeletonData& data, SkeletonAnimationData& anim,
                         const Warner& warn) {
    for (const auto& [slotName, timelines] : Object(slots, anim.name + ".slots").items()) {
        std::string where = anim.name + ".slots." + slotName;
        Object(timelines, where);
        // Read whole before the slot is looked up, so a damaged timeline is refused either way.
        const json* attachments = Array(timelines, "attachment", where);
        const json* colors = Array(timelines, "color", where);
        AttachmentTimeline attachment;
        ColorTimeline color;
        if (attachments) attachment = ParseAttachmentTimeline(*attachments, where + ".attachment");
        if (colors) color = ParseColorTimeline(*colors, where + ".color");
        const int slot = data.FindSlot(slotName);
        if (slot < 0) {
            // An unknown slot that carries no timelines loses nothing, so it is passed over
            // silently.
            if (attachments || colors)
                warn("animation \"" + anim.name + "\": no slot \"" + slotName +
                     "\"; its keys are left out");
            continue;
        }
        if (attachments) {
            attachment.slot = slot;
            anim.attachmentTimelines.push_back(std::move(attachment));
        }
        if (colors) {
            color.slot = slot;
            anim.colorTimelines.push_back(std::move(color));
        }
    }
}

// Needs sorted keys, as it looks only at the last key of each timeline. With rotate keys ending at
// 0.5 and colour keys at 1.2 the result is 1.2; with no keys it is 0. Timelines left out for an
// unknown bone or slot are not in `anim` and do not lengthen it.
float LastKeyTime(const SkeletonAnimationData& anim) {
    float last = 0.0f;
    for (const auto& t : anim.boneTimelines)
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
    for (const auto& t : anim.attachmentTimelines)
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
    for (const auto& t : anim.colorTimelines)
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
    return last;
}

void ParseAnimations(const json& doc, SkeletonData& data, const Warner& warn) {
    auto it = doc.find("animations");
    if (it == doc.end()) return;
    // nlohmann::json keeps object members sorted by key, so animations end up in name order, not
    // file order.
    for (const auto& [name, a] : Object(*it, "animations").items()) {
        SkeletonAnimationData anim;
        anim.name = name;
        // contains() is false on a non-object, so without this a malformed animation would load as
        // an empty one.
        Object(a, name);
        if (a.contains("bones")) ParseAnimationBones(a["bones"], data, anim, warn);
        if (a.contains("slots")) ParseAnimationSlots(a["slots"], data, anim, warn);
        anim.duration = LastKeyTime(anim);
        // A given length may hold the last pose a while, or end before a late key.
        if (a.contains("duration")) {
            anim.duration = Number(a, "duration", 0.0f, name);
            if (anim.duration < 0.0f) throw ParseError{name + ": \"duration\" is negative"};
        }
        data.animations.push_back(std::move(anim));
    }
}

// Returns the index of `name`, adding it when new. Names are only appended, so indices given out
// earlier stay right. For "atlas:hand", "", "atlas:hand" the results are 0, -1, 0.
int Intern(std::vector<std::string>& names, const std::string& name) {
    if (name.empty()) return -1;
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) return static_cast<int>(it - names.begin());
    names.push_back(name);
    return static_cast<int>(names.size() - 1);
}

// Must run after all parsing and before the data is handed out, since until then every index is
// -1. Names used only by left-out slots or timelines never enter attachmentNames.
void InternAttachments(SkeletonData& data) {
    for (auto& s : data.slots)
        s.attachmentIndex = Intern(data.attachmentNames, s.attachment);
    for (auto& a : data.animations)
        for (auto& t : a.attachmentTimelines)
            for (auto& k : t.keys)
                k.index = Intern(data.attachmentNames, k.name);
}

// Declared counts are a check on hand-edited files: a wrong one is reported, the lists win.
void CheckCount(const json& doc, const char* key, std::size_t actual, const Warner& warn) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_number_integer() || it->get<long long>() < 0) {
        warn(std::string("\"") + key + "\" is not a count >= 0; ignored");
        return;
    }
    // `actual` counts what was kept: a slotCount of 3 with one slot left out is reported as "says
    // 3, found 2", in addition to that slot's own warning.
    if (it->get<long long>() != static_cast<long long>(actual))
        warn(std::string("\"") + key + "\" says " + std::to_string(it->get<long long>()) +
             ", found " + std::to_string(actual));
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view text, std::string& error,
                                                  std::string_view source) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "skeleton is not valid JSON";
        return nullptr;
    }
    return FromJson(doc, error, source);
}

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const json& doc, std::string& error,
                                                     std::string_view source) {
    const Warner warn{source};
    auto data = std::make_shared<SkeletonData>();
    try {
        Object(doc, "skeleton");
        ParseBones(doc, *data, warn);
        ParseSlots(doc, *data, warn);
        ParseAnimations(doc, *data, warn);
    } catch (const ParseError& e) {
        error = e.message;
        // Whatever was read so far is dropped with `data`, so callers never get half a skeleton,
        // though warnings may already be logged. On success `error` is left untouched.
        return nullptr;
    }
    InternAttachments(*data);
    CheckCount(doc, "boneCount", data->bones.size(), warn);
    CheckCount(doc, "slotCount", data->slots.size(), warn);
    return data;
}

// A linear search returning the first match. The -1 for no match is also what BoneData::parent
// uses for a root, so ParseBones can store the result directly.
int SkeletonData::FindBone(std::string_view name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into `animations`, so it holds only while this object lives and that list is
// not changed.
const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace Engine
