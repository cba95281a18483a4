/*
 * Turns a figure's nodes, sprites and animations into one JSON object of bones, slots and
 * animations. The node list, parts and bone names run in parallel: index i means the same group in
 * all three, and index 0 is the root. Compile writes the bones in node order, sorts the slots by
 * paint order, then passes each animation through AnimationJson, which first makes its bone keys
 * reach the full duration. Positions and angles change sign and unit here, so setup pose and keys
 * must follow the same convention.
 */
#include "assetc/SkeletonCompiler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "assetc/SceneUnits.h"

using nlohmann::json;

namespace Assetc {

namespace {

json Colour(const std::array<double, 4>& c) {
    return {Tidy(c[0]), Tidy(c[1]), Tidy(c[2]), Tidy(c[3])};
}

// Linear is the reader's default and is left out.
void PutCurve(const AnimCurve& c, json& key) {
    switch (c.kind) {
        case AnimCurve::Kind::Linear:
            return;
        case AnimCurve::Kind::Step:
            key["curve"] = "stepped";
            return;
        case AnimCurve::Kind::Ease:
            key["curve"] = "smooth";
            return;
        case AnimCurve::Kind::EaseIn:
            // Control points in the order x1, y1, x2, y2, as in the Bezier case below.
            key["curve"] = {0.42, 0, 1, 1};
            return;
        case AnimCurve::Kind::EaseOut:
            key["curve"] = {0, 0, 0.58, 1};
            return;
        case AnimCurve::Kind::Bezier:
            key["curve"] = {Tidy(c.x1), Tidy(c.y1), Tidy(c.x2), Tidy(c.y2)};
            return;
    }
}

// A clockwise turn of 90 becomes -90, and a move of 10 px down becomes a negative y in units.
// Scale factors and colours have no direction or length, so they pass through unchanged.
json Key(AnimChannel channel, const AnimKey& k) {
    json key = {{"time", Tidy(k.time)}};
    switch (channel) {
        case AnimChannel::Rotate:
            key["angle"] = Tidy(-k.value[0]);
            break;
        case AnimChannel::Move:
            key["x"] = Tidy(k.value[0] / kPixelsPerUnit);
            key["y"] = Tidy(-k.value[1] / kPixelsPerUnit);
            break;
        case AnimChannel::Scale:
            key["x"] = Tidy(k.value[0]);
            key["y"] = Tidy(k.value[1]);
            break;
        case AnimChannel::Color:
            key["color"] = Colour(k.value);
            break;
    }
    PutCurve(k.curve, key);
    return key;
}

// The engine takes an animation's length from its bone keys, so when those end before the
// duration (a longer one given in the .anim, or a later colour key) the first bone timeline gets
// one more key holding its last value; "duration" says it outright for readers that take it.
Animation WithDurationKey(Animation a, const std::string& rootBone) {
    double boneEnd = 0;
    AnimTrack* first = nullptr;
    for (AnimTrack& t : a.tracks) {
        // Colour tracks drive slots, so they do not count towards the bone length, and a track
        // without keys has no last time to read.
        if (t.channel == AnimChannel::Color || t.keys.empty()) continue;
        boneEnd = std::max(boneEnd, t.keys.back().time);
        if (!first) first = &t;
    }
    // With a duration of 2 and bone keys ending at 1.5, a key is added at 2; with keys ending at 2
    // nothing changes.
    if (a.duration <= boneEnd) return a;
    // Without any bone key, the root gets a rotate track whose single key sits at the duration.
    // The pointer is taken after push_back, which may move the tracks.
    if (!first) {
        a.tracks.push_back({rootBone, AnimChannel::Rotate, {}});
        first = &a.tracks.back();
    }
    AnimKey hold = first->keys.empty() ? AnimKey{} : first->keys.back();
    hold.time = a.duration;
    // The copied key may carry a curve of its own, which is dropped because nothing follows the
    // new last key.
    hold.curve = {};
    first->keys.push_back(hold);
    return a;
}

json AnimationJson(const Animation& source, const std::string& rootBone) {
    static const char* kBoneChannels[] = {"rotate", "translate", "scale"};
    const Animation a = WithDurationKey(source, rootBone);
    json bones = json::object(), slots = json::object();
    for (const AnimTrack& t : a.tracks) {
        json keys = json::array();
        for (const AnimKey& k : t.keys)
            keys.push_back(Key(t.channel, k));
        // Colour must be split off first: the cast below indexes a table of three names and relies
        // on Rotate, Move and Scale being 0, 1 and 2. A second track for the same bone and channel
        // would replace the first.
        if (t.channel == AnimChannel::Color)
            slots[t.bone]["color"] = std::move(keys);
        else
            bones[t.bone][kBoneChannels[static_cast<int>(t.channel)]] = std::move(keys);
    }
    json out = {{"duration", Tidy(a.duration)}};
    if (!bones.empty()) out["bones"] = std::move(bones);
    if (!slots.empty()) out["slots"] = std::move(slots);
    return out;
}

}  // namespace

json SkeletonCompiler::Compile(const SvgDocument& doc, const std::vector<ScenePart>& parts,
                               const std::vector<std::string>& bones, const AnimSet& anims,
                               const std::string& sheetArchive) {
    const std::vector<SvgNode>& nodes = doc.nodes();
    json boneList = json::array();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        json bone = {{"name", bones[i]}, {"rotation", 0}, {"scaleX", 1}, {"scaleY", 1}};
        // The root has no parent, so it is measured from itself and lands at 0, 0. A child pivot
        // at (30, 50) under a parent pivot at (10, 80) gives 20 px right and 30 px up, both
        // positive.
        SvgPoint at = parts[i].pivot, from = at;
        if (i > 0) {
            bone["parent"] = bones[nodes[i].parent];
            from = parts[nodes[i].parent].pivot;
        }
        bone["x"] = Tidy((at.x - from.x) / kPixelsPerUnit);
        bone["y"] = Tidy((from.y - at.y) / kPixelsPerUnit);
        boneList.push_back(std::move(bone));
    }

    // SVG stacking: a slot draws where its group's own paint begins.
    std::vector<std::size_t> order(nodes.size());
    std::iota(order.begin(), order.end(), 0);
    auto place = [&](std::size_t i) {
        return nodes[i].firstPaint >= 0 ? nodes[i].firstPaint : nodes[i].element;
    };
    // If Body's tag is element 1, Arm inside it is 2 with a path at 3, and Body's own path is 4,
    // then Arm sorts at 3 and Body at 4: Arm is drawn first, behind its parent.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return place(a) < place(b); });
    json slotList = json::array();
    for (std::size_t n = 0; n < order.size(); ++n) {
        const std::size_t i = order[n];
        // A hidden bone keeps its slot at alpha 0, so colour keys still have a slot to act on.
        const double alpha = anims.hidden.count(bones[i]) ? 0 : 1;
        json slot = {
            {"name", bones[i]}, {"bone", bones[i]}, {"order", n}, {"color", {1, 1, 1, alpha}}};
        if (!parts[i].sprite.empty()) slot["attachment"] = sheetArchive + ":" + parts[i].sprite;
        slotList.push_back(std::move(slot));
    }

    json animations = json::object();
    for (const Animation& a : anims.animations)
        animations[a.name] = AnimationJson(a, bones[0]);
    // Braced lists are evaluated left to right, so both counts are read before the lists are moved
    // away.
    return {{"boneCount", boneList.size()},
            {"slotCount", slotList.size()},
            {"bones", std::move(boneList)},
            {"slots", std::move(slotList)},
            {"animations", std::move(animations)}};
}

}  // namespace Assetc
