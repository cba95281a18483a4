#pragma once

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Assetc {

// The animations of a skeletal figure as an artist keys them, in the SVG's own terms: pixels with
// y down, degrees clockwise. The skeleton compiler converts them to the engine's units.
enum class AnimChannel { Rotate, Move, Scale, Color };

struct AnimCurve {
    enum class Kind { Linear, Step, Ease, EaseIn, EaseOut, Bezier };
    Kind kind = Kind::Linear;
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;  // Bezier only
};

struct AnimKey {
    double time = 0;
    // rotate: degrees; move: dx, dy in px; scale: sx, sy; color: r, g, b, a in 0..1.
    std::array<double, 4> value{};
    AnimCurve curve;  // the way from this key to the next
    int line = 0;
};

struct AnimTrack {
    std::string bone;
    AnimChannel channel = AnimChannel::Rotate;
    std::vector<AnimKey> keys;  // in rising time
};

struct Animation {
    std::string name;
    int line = 0;
    double duration = 0;  // as given, else the last key's time
    bool durationGiven = false;
    std::vector<AnimTrack> tracks;  // in the order first keyed

    const AnimTrack* Find(const std::string& bone, AnimChannel channel) const;
};

struct AnimSet {
    std::set<std::string> hidden;  // bones whose slot starts with alpha 0
    std::vector<Animation> animations;

    const Animation* Find(const std::string& name) const;
};

// Reads an .anim file: "hidden", "anim", "bone" and key lines, '#' comments. Every fault stops
// with a BuildError naming FILE:LINE.
class AnimParser {
  public:
    // `bones` are the names of the rig's bones; keys for any other name are refused.
    static AnimSet Parse(const std::filesystem::path& file, const std::string& text,
                         const std::vector<std::string>& bones);
    static AnimSet Load(const std::filesystem::path& file, const std::vector<std::string>& bones);
};

}  // namespace Assetc
