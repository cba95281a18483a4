/*
 * Computes the pose of each requested bone at one moment from parsed tracks. Sample starts from
 * the setup pose, looks up a bone's four channels and overwrites those that have a track, while At
 * finds the two keys around the time and blends them through the engine's curve. Nothing is kept
 * between calls, so times may be asked for in any order.
 */
#include "assetc/AnimSampler.h"

#include "platform/anim/KeyCurve.h"

namespace Assetc {

namespace {

// The engine's own curve, so a preview eases exactly as the app will.
Engine::KeyCurve EngineCurve(const AnimCurve& c) {
    using Kind = Engine::KeyCurve::Kind;
    Engine::KeyCurve k;
    switch (c.kind) {
        // Linear leaves the KeyCurve as constructed by default.
        case AnimCurve::Kind::Linear:
            break;
        case AnimCurve::Kind::Step:
            k.kind = Kind::Stepped;
            break;
        case AnimCurve::Kind::Ease:
            k.kind = Kind::Smooth;
            break;
        case AnimCurve::Kind::EaseIn:
            k = {Kind::Bezier, 0.42f, 0.0f, 1.0f, 1.0f};
            break;
        case AnimCurve::Kind::EaseOut:
            k = {Kind::Bezier, 0.0f, 0.0f, 0.58f, 1.0f};
            break;
        case AnimCurve::Kind::Bezier:
            k = {Kind::Bezier, float(c.x1), float(c.y1), float(c.x2), float(c.y2)};
            break;
    }
    return k;
}

// Needs at least one key, which holds for parsed tracks because the parser adds a track only to
// put a key in it.
std::array<double, 4> At(const AnimTrack& track, double time) {
    const std::vector<AnimKey>& keys = track.keys;
    if (time <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const AnimKey& b = keys[i];
        // A time exactly on a key belongs to the segment that starts there, or to the final hold
        // if it is the last key.
        if (time >= b.time) continue;
        const AnimKey& a = keys[i - 1];
        // The earlier key's curve shapes the segment. With keys at 1 and 3, time 1.5 passes 0.25
        // to the curve.
        double f = EngineCurve(a.curve).Apply(float((time - a.time) / (b.time - a.time)));
        std::array<double, 4> v;
        for (int c = 0; c < 4; ++c)
            v[c] = a.value[c] + (b.value[c] - a.value[c]) * f;
        return v;
    }
    return keys.back().value;
}

}  // namespace

std::vector<BonePose> AnimSampler::Sample(const AnimSet& set, const Animation* anim,
                                          const std::vector<std::string>& bones, double time) {
    std::vector<BonePose> poses(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        BonePose& p = poses[i];
        if (set.hidden.count(bones[i])) p.color[3] = 0;
        if (!anim) continue;
        if (const AnimTrack* t = anim->Find(bones[i], AnimChannel::Rotate))
            p.rotate = At(*t, time)[0];
        if (const AnimTrack* t = anim->Find(bones[i], AnimChannel::Move)) {
            auto v = At(*t, time);
            p.dx = v[0];
            p.dy = v[1];
        }
        if (const AnimTrack* t = anim->Find(bones[i], AnimChannel::Scale)) {
            auto v = At(*t, time);
            p.sx = v[0];
            p.sy = v[1];
        }
        // Replaces all four components, including the 0 alpha of a hidden bone. With "alpha 1 1"
        // as its first key, such a bone shows at full alpha from time 0.
        if (const AnimTrack* t = anim->Find(bones[i], AnimChannel::Color)) p.color = At(*t, time);
    }
    return poses;
}

}  // namespace Assetc
