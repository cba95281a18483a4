/*
 * Turns the JSON settings of particle systems and line renderers into components on a scene
 * object. RegisterFxComponents gives the registry one builder per type name, and each builder
 * passes its settings through small readers joined with &&. The readers write into the component
 * as they go, so the first one to return false stops the reading and the fields after it keep
 * their defaults. The builder then returns false, but the component stays on the object with what
 * was read so far.
 */
#include "platform/fx/FxComponents.h"

#include <string>

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/LayoutContext.h"
#include "platform/assets/LayoutSettings.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/SceneObject.h"

namespace Engine {
namespace {

using json = nlohmann::json;

// A number (constant) or [min, max].
bool ReadRange(LayoutSettings& in, std::string_view key, FloatRange& out) {
    const json* v = in.Find(key);
    // An absent key counts as success and leaves out alone, so the component's own default stands.
    if (!v) return true;
    if (v->is_number()) {
        out = FloatRange::Constant(v->get<float>());
        return true;
    }
    // Only an array of exactly two numbers passes: [1, 3] gives min 1 and max 3, while [1] or [1,
    // "3"] falls through to WrongType.
    if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number()) {
        out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
        return true;
    }
    return in.context().WrongType(key, "a number or [min, max]");
}

// A count that cannot be negative: logged and taken as zero, so the effect still builds.
int NonNegative(LayoutSettings& in, std::string_view key, int value) {
    if (value >= 0) return value;
    in.context().Report(LogLevel::Warning, in.context().PathTo(key),
                        "negative count " + std::to_string(value) + " taken as 0");
    return 0;
}

// [{"time": t, "count": n}, ...]
bool ReadBursts(LayoutSettings& in, std::vector<ParticleBurst>& out) {
    const json* v = in.Find("bursts");
    if (!v) return true;
    if (!v->is_array()) return in.context().WrongType("bursts", "an array of {time, count}");
    LayoutContext::Scope scope(in.context(), "bursts");
    for (std::size_t i = 0; i < v->size(); ++i) {
        LayoutContext::Scope item(in.context(), i);
        LayoutSettings b((*v)[i], in.context());
        ParticleBurst burst;
        // A failed entry ends the reading, but the bursts before it are already in out and stay
        // there.
        if (!b.Read("time", burst.time) || !b.Read("count", burst.count)) return false;
        burst.count = NonNegative(b, "count", burst.count);
        out.push_back(burst);
    }
    return true;
}

bool ReadStarts(LayoutSettings& in, ParticleSystem& ps) {
    return ReadRange(in, "startLifetime", ps.startLifetime) &&
           ReadRange(in, "startSpeed", ps.startSpeed) && ReadRange(in, "startSize", ps.startSize) &&
           ReadRange(in, "startRotation", ps.startRotation);
}

bool ReadShape(LayoutSettings& in, ParticleSystem& ps) {
    return in.ReadChoice<ParticleShape>("shape",
                                        {{"point", ParticleShape::Point},
                                         {"circle", ParticleShape::Circle},
                                         {"cone", ParticleShape::Cone},
                                         {"box", ParticleShape::Box}},
                                        ps.shape) &&
           in.Read("radius", ps.radius) && in.Read("angle", ps.angle) &&
           in.Read("boxSize", ps.boxSize);
}

bool ReadLooks(LayoutSettings& in, ParticleSystem& ps) {
    // Both values go through locals that start from the component's current ones, so the writes
    // after the && chain put back the same value when a read was never reached.
    Color start = ps.startColor();
    int seed = static_cast<int>(ps.seed);
    bool ok =
        in.Read("startColor", start) && in.Read("colorStart", ps.colorStart) &&
        in.Read("colorEnd", ps.colorEnd) && in.Read("sizeStart", ps.sizeStart) &&
        in.Read("sizeEnd", ps.sizeEnd) && in.Read("gravity", ps.gravity) &&
        in.ReadChoice<SimulationSpace>(
            "simulationSpace",
            {{"local", SimulationSpace::Local}, {"world", SimulationSpace::World}},
            ps.simulationSpace) &&
        in.ReadChoice<BlendMode>(
            "blend", {{"alpha", BlendMode::Alpha}, {"additive", BlendMode::Additive}}, ps.blend) &&
        in.ReadSprite("sprite", ps.sprite) && in.Read("seed", seed);
    ps.SetStartColor(start);
    // The step through uint32_t keeps a negative seed from being sign-extended to 64 bits: -1
    // becomes 4294967295. Zero stays zero, which selects the shared generator.
    ps.seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
    return ok;
}

bool AddParticleSystem(SceneObject& o, const json& s, LayoutContext& ctx) {
    // Settings go in before the component is attached, so play on enable sees them.
    auto ps = std::make_unique<ParticleSystem>();
    LayoutSettings in(s, ctx);
    int capacity = ps->maxParticles();
    bool ok = in.Read("duration", ps->duration) && in.Read("looping", ps->looping) &&
              in.Read("playOnEnable", ps->playOnEnable) &&
              in.Read("rateOverTime", ps->rateOverTime) && in.Read("maxParticles", capacity) &&
              ReadBursts(in, ps->bursts) && ReadStarts(in, *ps) && ReadShape(in, *ps) &&
              ReadLooks(in, *ps);
    // The excess is only reported here; SetMaxParticles does the clamping, so 20000 is logged and
    // ends up as 10000. A negative count goes through NonNegative first and gets its own warning.
    if (capacity > ParticleSystem::kMaxCapacity) {
        ctx.Report(LogLevel::Warning, ctx.PathTo("maxParticles"),
                   "capacity " + std::to_string(capacity) + " taken as " +
                       std::to_string(ParticleSystem::kMaxCapacity));
    }
    ps->SetMaxParticles(NonNegative(in, "maxParticles", capacity));
    if (ps->rateOverTime < 0.0f) {
        ctx.Report(LogLevel::Warning, ctx.PathTo("rateOverTime"), "negative rate taken as 0");
        ps->rateOverTime = 0.0f;
    }
    // The move still copies the Run member, which has a copy constructor and no move constructor:
    // the attached component gets the capacity set above, no live particles and a serial of its
    // own.
    o.AddComponent<ParticleSystem>(std::move(*ps));
    return ok;
}

bool ReadPoints(LayoutSettings& in, std::vector<Vec3>& out) {
    const json* v = in.Find("points");
    if (!v) return true;
    if (!v->is_array()) return in.context().WrongType("points", "an array of [x, y, z]");
    LayoutContext::Scope scope(in.context(), "points");
    for (std::size_t i = 0; i < v->size(); ++i) {
        // LayoutSettings reads by key, so the bare array is wrapped as {"p": [x, y, z]} to reuse
        // its Vec3 reading.
        json one = {{"p", (*v)[i]}};
        Vec3 p;
        LayoutContext::Scope item(in.context(), i);
        if (!LayoutSettings(one, in.context()).Read("p", p)) return false;
        out.push_back(p);
    }
    return true;
}

bool AddLineRenderer(SceneObject& o, const json& s, LayoutContext& ctx) {
    // Attached first and filled in place through the returned pointer, unlike the particle system,
    // which needs its settings before it is enabled.
    auto* line = o.AddComponent<LineRenderer>();
    LayoutSettings in(s, ctx);
    return ReadPoints(in, line->points) && in.Read("startWidth", line->startWidth) &&
           in.Read("endWidth", line->endWidth) && in.Read("startColor", line->startColor) &&
           in.Read("endColor", line->endColor) &&
           in.ReadChoice<BlendMode>(
               "blend", {{"alpha", BlendMode::Alpha}, {"additive", BlendMode::Additive}},
               line->blend);
}

}  // namespace

void RegisterFxComponents(ComponentRegistry& registry) {
    registry.Register("ParticleSystem", AddParticleSystem);
    registry.Register("LineRenderer", AddLineRenderer);
}

}  // namespace Engine
