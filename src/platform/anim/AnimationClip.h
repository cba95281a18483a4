#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Vec2.h"
#include "platform/render/Sprite.h"

namespace Engine {

enum class ClipProperty { Position, Rotation, Scale, Alpha, Sprite };

// One key of a clip track. Numbers use value.x (and value.y for position and scale); sprite
// keys use spriteName, resolved to sprite once the player knows where sprites come from.
struct ClipKey {
    float time = 0.0f;
    Vec2 value;
    std::string spriteName;
    std::shared_ptr<const Sprite> sprite;
};

// Keys of one property on one object, found by a slash path from the player's object.
struct ClipTrack {
    std::string path;
    ClipProperty property = ClipProperty::Position;
    std::vector<ClipKey> keys;  // sorted by time

    // The value at time t, linear between keys and held past the ends.
    Vec2 Sample(float t) const;
    // The sprite key in force at time t (the last one at or before it), or null before the first.
    const ClipKey* SpriteAt(float t) const;
};

// A named state: tracks played once or looping over length seconds.
//   {"clips": [{"name": "Anim", "length": 1, "loop": true, "tracks": [
//      {"path": "Wing", "property": "position", "keys": [[0, [0, 0]], [1, [2, 0]]]},
//      {"property": "rotation" | "alpha", "keys": [[0, 0], [1, 90]]},
//      {"property": "scale", "keys": [[0, 1], [1, [2, 3]]]},
//      {"property": "sprite", "keys": [[0, "atlas:a"], [0.5, "atlas:b"]]}]}]}
struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<ClipTrack> tracks;

    // All clips of a document; an empty result with error set when it is malformed.
    static std::vector<AnimationClip> ParseAll(std::string_view json, std::string& error);
    // The same from the "clips" array itself (layouts carry it inline).
    static std::vector<AnimationClip> FromJson(const nlohmann::json& clips, std::string& error);
};

}  // namespace Engine
