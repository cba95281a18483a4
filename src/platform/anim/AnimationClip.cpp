/*
 * Reads animation clips from JSON and answers what a track's value is at a given time. Parsing
 * goes down from list to clip to track to key, and the first mistake stops it with a message that
 * gains context on the way up. Tracks leave the parser with their keys sorted by time, which both
 * lookup methods rely on.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

namespace Engine {

namespace {

using json = nlohmann::json;

bool ParseProperty(const json& v, ClipProperty& out) {
    static const std::pair<const char*, ClipProperty> names[] = {
        {"position", ClipProperty::Position},
        {"rotation", ClipProperty::Rotation},
        {"scale", ClipProperty::Scale},
        {"alpha", ClipProperty::Alpha},
        {"sprite", ClipProperty::Sprite}};
    if (!v.is_string()) return false;
    // On no match, out keeps its old value and the caller gets false.
    for (const auto& [name, p] : names)
        if (v.get_ref<const std::string&>() == name) return out = p, true;
    return false;
}

// A number, or [x, y]; a single number for scale means both axes.
bool ParseValue(const json& v, ClipProperty p, ClipKey& key) {
    if (p == ClipProperty::Sprite) {
        if (!v.is_string()) return false;
        key.spriteName = v.get<std::string>();
        return true;
    }
    bool pair = p == ClipProperty::Position || p == ClipProperty::Scale;
    if (v.is_number()) {
        // A position needs both axes, so a single number is refused.
        if (p == ClipProperty::Position) return false;
        float f = v.get<float>();
        // A scale of 2 becomes (2, 2), while a rotation of 90 becomes (90, 0), since only x is
        // read for it.
        key.value = {f, p == ClipProperty::Scale ? f : 0.0f};
        return true;
    }
    if (pair && v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        key.value = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    return false;
}

bool ParseTrack(const json& t, ClipTrack& track, std::string& error) {
    if (!t.is_object()) return error = "a track is an object", false;
    if (auto it = t.find("path"); it != t.end()) {
        if (!it->is_string()) return error = "a track's path is a string", false;
        track.path = it->get<std::string>();
    }
    // Has to be known before the keys are read, because it decides which values ParseValue
    // accepts.
    if (!t.contains("property") || !ParseProperty(t["property"], track.property))
        return error = "a track's property is position, rotation, scale, alpha or sprite", false;
    auto keys = t.find("keys");
    if (keys == t.end() || !keys->is_array()) return error = "a track needs keys", false;
    for (const auto& k : *keys) {
        ClipKey key;
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() ||
            !ParseValue(k[1], track.property, key))
            return error = "track \"" + track.path + "\": a key is [time, value]", false;
        key.time = k[0].get<float>();
        track.keys.push_back(std::move(key));
    }
    // A stable sort keeps keys of equal time in document order, which allows a sudden jump. With
    // values 10 and 20 both at time 1, Sample reaches 10 at exactly 1 and continues from 20 right
    // after it.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const ClipKey& a, const ClipKey& b) { return a.time < b.time; });
    return true;
}

bool ParseClip(const json& c, AnimationClip& clip, std::string& error) {
    if (!c.is_object() || !c.contains("name") || !c["name"].is_string())
        return error = "a clip is an object with a name", false;
    clip.name = c["name"].get<std::string>();
    const json* tracks = c.contains("tracks") ? &c["tracks"] : nullptr;
    if (!tracks || !tracks->is_array())
        return error = "clip \"" + clip.name + "\" needs tracks", false;
    float lastKey = 0.0f;
    for (const auto& t : *tracks) {
        ClipTrack track;
        // The clip's name goes in front of the track's message, as in: Anim: track "Wing": a key
        // is [time, value].
        if (!ParseTrack(t, track, error)) return error = clip.name + ": " + error, false;
        // The keys are sorted by now, so the last one is the latest. Tracks without keys add
        // nothing to the length.
        if (!track.keys.empty()) lastKey = std::max(lastKey, track.keys.back().time);
        clip.tracks.push_back(std::move(track));
    }
    clip.length = lastKey;  // unless the clip says otherwise
    // A given length may be shorter than the last key, and playback then never gets to the keys
    // beyond it. Zero is allowed.
    if (auto it = c.find("length"); it != c.end()) {
        if (!it->is_number() || it->get<float>() < 0.0f)
            return error = "clip \"" + clip.name + "\": length is a number of seconds >= 0", false;
        clip.length = it->get<float>();
    }
    if (auto it = c.find("loop"); it != c.end()) {
        if (!it->is_boolean())
            return error = "clip \"" + clip.name + "\": loop is true or false", false;
        clip.loop = it->get<bool>();
    }
    return true;
}

}  // namespace

// Finds the first key at or after t and blends from the one before it. With (0, 0) at time 0 and
// (2, 0) at time 1, t = 0.25 gives (0.5, 0). A track without keys gives a default Vec2.
Vec2 ClipTrack::Sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const ClipKey& b = keys[i];
        if (t > b.time) continue;
        const ClipKey& a = keys[i - 1];
        float span = b.time - a.time;
        float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        return {a.value.x + (b.value.x - a.value.x) * f, a.value.y + (b.value.y - a.value.y) * f};
    }
    return keys.back().value;
}

// Later matches replace earlier ones, so of several keys at the same time the last counts. The
// pointer leads into keys and is good only while that vector is unchanged.
const ClipKey* ClipTrack::SpriteAt(float t) const {
    const ClipKey* found = nullptr;
    for (const auto& k : keys)
        if (k.time <= t) found = &k;
    return found;
}

std::vector<AnimationClip> AnimationClip::ParseAll(std::string_view text, std::string& error) {
    // The last argument turns exceptions off; bad text gives a discarded value, tested next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return error = "clips are not valid JSON", std::vector<AnimationClip>{};
    if (!doc.is_object() || !doc.contains("clips"))
        return error = "no \"clips\" array", std::vector<AnimationClip>{};
    return FromJson(doc["clips"], error);
}

// Writes to error only on failure, so pass in an empty string if you test it afterwards. One bad
// clip drops the whole list, including the clips already read.
std::vector<AnimationClip> AnimationClip::FromJson(const json& list, std::string& error) {
    if (!list.is_array()) return error = "\"clips\" is not an array", std::vector<AnimationClip>{};
    std::vector<AnimationClip> clips;
    for (const auto& c : list) {
        AnimationClip clip;
        if (!ParseClip(c, clip, error)) return {};
        clips.push_back(std::move(clip));
    }
    return clips;
}

}  // namespace Engine
