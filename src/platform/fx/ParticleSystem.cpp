/*
 * Simulates and draws particle effects: each step ages and moves the live particles, then emits
 * new ones from a steady rate and timed bursts. Live particles are packed at the front of a fixed
 * array, in slots 0 to count - 1, and emission, removal and drawing all rely on that. Tick drives
 * Simulate, and Populate only reads the result, turning particles into rotated quads. Enabling
 * puts the system on the shared live list and may start a run; disabling takes it off.
 */
#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/scene/LiveList.h"
#include "platform/scene/SceneObject.h"

namespace Engine {
namespace {

LiveList<ParticleSystem>& LiveParticleSystems() {
    static LiveList<ParticleSystem> list;
    return list;
}

std::uint64_t NextSerial() {
    static std::uint64_t next = 0;
    return ++next;
}

constexpr int kDefaultCapacity = 100;

// A white dot whose alpha falls off smoothly to the rim, so unsprited sparks look soft.
std::shared_ptr<const Sprite> MakeDot() {
    constexpr int n = 32;
    std::vector<std::uint8_t> px(n * n * 4, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Pixel centres map to -1..1 across the image, so x = 0 gives -0.96875. Past the rim d
            // is held at 1, which makes the corners fully transparent.
            float dx = (x + 0.5f) / n * 2.0f - 1.0f, dy = (y + 0.5f) / n * 2.0f - 1.0f;
            float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            // One minus a smoothstep: d = 0.5 gives alpha 0.5, stored as 128. Only the fourth byte
            // is written, so the colour stays white.
            float a = 1.0f - d * d * (3.0f - 2.0f * d);
            px[(static_cast<std::size_t>(y) * n + x) * 4 + 3] =
                static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    auto s = std::make_shared<Sprite>();
    s->name = "particle-dot";
    s->texture = Texture::FromRgba(n, n, std::move(px));
    s->rect = {0, 0, n, n};
    return s;
}

Vec2 Rotate(Vec2 v, float degrees) {
    float c = std::cos(degrees * Mathf::Deg2Rad), s = std::sin(degrees * Mathf::Deg2Rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

ParticleSystem::Run::Run() : particles(kDefaultCapacity), serial(NextSerial()) {}

ParticleSystem::Run::Run(const Run& other)
    : particles(other.particles.size()), serial(NextSerial()) {}

ParticleSystem::ParticleSystem() {
    raycastTarget = false;  // effects never swallow touches
}

const std::vector<ParticleSystem*>& ParticleSystem::Live() {
    return LiveParticleSystems().items();
}

const std::shared_ptr<const Sprite>& ParticleSystem::DefaultSprite() {
    static const std::shared_ptr<const Sprite> dot = MakeDot();
    return dot;
}

void ParticleSystem::SetStartColorInChildren(SceneObject& object, const Color& c) {
    // Walked in place: effects are tinted as they spawn, many a frame.
    for (int i = 0; i < object.componentCount(); ++i)
        if (auto* ps = dynamic_cast<ParticleSystem*>(object.GetComponentAt(i)))
            ps->SetStartColor(c);
    Transform* t = object.transform();
    for (int i = 0; i < t->childCount(); ++i)
        SetStartColorInChildren(*t->GetChild(i)->sceneObject(), c);
}

void ParticleSystem::SetMaxParticles(int count) {
    count = std::clamp(count, 0, kMaxCapacity);
    // Shrinking from 100 to 20 with 50 alive keeps the first 20. The count has to follow, or the
    // loops over live particles would run past the end of the storage.
    run_.particles.resize(static_cast<std::size_t>(count));
    run_.count = std::min(run_.count, count);
}

void ParticleSystem::Play() {
    run_.time = 0.0;
    run_.emitDebt = 0.0f;
    run_.playing = run_.emitting = true;
    if (seed != 0) run_.rng.Seed(seed);
}

void ParticleSystem::Stop() {
    run_.playing = run_.emitting = false;
}

void ParticleSystem::Clear() {
    run_.count = 0;
}

Random& ParticleSystem::Rng() {
    return seed != 0 ? run_.rng : Random::Shared();
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Ageing comes first so that particles emitted in this step keep age 0 and are drawn at their
    // start point, not one step on.
    Age(dt);
    if (run_.emitting) AdvanceClock(dt);
    if (!run_.emitting && run_.count == 0) run_.playing = false;
}

// Emission for the span [time, time + dt), wrapping once past the duration when looping.
void ParticleSystem::AdvanceClock(float dt) {
    double from = run_.time, to = from + dt;
    double end = duration > 0.0f ? duration : 0.0;
    // With duration 5, a looping step of 0.2 from 4.9 is split into [4.9, 5) and [0, 0.1), so a
    // burst at 0 fires again. Bursts timed at or past the duration are never reached.
    double until = std::min(to, end);
    FireBursts(from, until);
    run_.emitDebt += std::max(0.0f, rateOverTime) * static_cast<float>(until - from);
    // A step wraps only once and the excess is dropped: from 0 with dt 12 and duration 5, to
    // becomes 5, not 7. A duration of zero never wraps, so emission ends at its first step.
    if (to >= end && looping && end > 0.0) {
        to = std::min(to - end, end);
        FireBursts(0.0, to);
        run_.emitDebt += std::max(0.0f, rateOverTime) * static_cast<float>(to);
    } else if (to >= end) {
        run_.emitting = false;
    }
    run_.time = to;
    // Whole particles owed. A debt the storage cannot hold is emitted as a full storage (the
    // rest would be dropped anyway) and written off, so a huge rate never overflows the count.
    int owed = maxParticles();
    // Compared as floats before the cast, because converting a float too large for int is
    // undefined. A debt of 2.7 emits 2 and leaves 0.7 for the next step.
    if (run_.emitDebt < static_cast<float>(owed)) {
        owed = static_cast<int>(run_.emitDebt);
        run_.emitDebt -= static_cast<float>(owed);
    } else {
        run_.emitDebt = 0.0f;
    }
    Emit(owed);
}

void ParticleSystem::FireBursts(double from, double to) {
    // The span excludes its end and the next step starts there, so a burst on a frame boundary
    // fires once. The list need not be sorted.
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < to) Emit(b.count);
}

// Emission past capacity is dropped: a full system simply stops adding.
void ParticleSystem::Emit(int count) {
    int room = maxParticles() - run_.count;
    for (int i = 0, n = std::min(count, room); i < n; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    // A seeded run repeats only while the draws keep their order: shape first, then lifetime,
    // speed, size and rotation. A constant range draws nothing, so turning one into a real range
    // shifts the picks after it.
    Random& rng = Rng();
    Vec2 pos{0, 0}, dir{0, 1};
    switch (shape) {
        case ParticleShape::Point:
            dir = Rotate({0, 1}, rng.Range(0.0f, 360.0f));
            break;
        case ParticleShape::Circle: {
            dir = Rotate({0, 1}, rng.Range(0.0f, 360.0f));
            pos = dir * (radius * std::sqrt(rng.Value()));  // uniform over the disc
            break;
        }
        case ParticleShape::Cone:
            dir = Rotate({0, 1}, rng.Range(-angle, angle));
            pos = {rng.Range(-radius, radius), 0.0f};
            break;
        case ParticleShape::Box:
            pos = {rng.Range(-0.5f, 0.5f) * boxSize.x, rng.Range(-0.5f, 0.5f) * boxSize.y};
            break;
    }
    // The caller must have checked for room, as Emit does. The slot may hold a dead particle's
    // data, so each field has to be set below.
    Particle& p = run_.particles[static_cast<std::size_t>(run_.count++)];
    // The floor keeps age / lifetime in ColorAt and SizeAt from dividing by zero.
    p.lifetime = std::max(1e-4f, startLifetime.Pick(rng));
    p.velocity = dir * startSpeed.Pick(rng);
    p.size = startSize.Pick(rng);
    p.rotation = startRotation.Pick(rng);
    p.cosRotation = std::cos(p.rotation * Mathf::Deg2Rad);
    p.sinRotation = std::sin(p.rotation * Mathf::Deg2Rad);
    p.age = 0.0f;
    p.color = startColor_;
    p.position = pos;
    if (simulationSpace == SimulationSpace::World && transform()) {
        const Affine& m = transform()->LocalToWorld();
        Vec3 w = m.MultiplyPoint({pos.x, pos.y, 0});
        // The matrix may scale the velocity as well as turn it, so its length is put back to the
        // picked speed: speed 5 under a scale of 2 gives len 10 and a factor of 0.5. A zero length
        // leaves the particle at rest.
        Vec3 v = m.MultiplyVector({p.velocity.x, p.velocity.y, 0});
        float len = std::sqrt(v.x * v.x + v.y * v.y);
        float speed = std::sqrt(Vec2::Dot(p.velocity, p.velocity));
        p.position = {w.x, w.y};
        p.velocity = len > 0.0f ? Vec2{v.x, v.y} * (speed / len) : Vec2{0, 0};
    }
}

// Moves every particle and swap-removes the ones whose time is up.
void ParticleSystem::Age(float dt) {
    auto& ps = run_.particles;
    for (int i = 0; i < run_.count;) {
        Particle& p = ps[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle fills the gap and i stays put, so the moved one still gets
            // its own ageing in this pass. Draw order can change as a result.
            p = ps[static_cast<std::size_t>(--run_.count)];
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    return p.color * Lerp(colorStart, colorEnd, p.age / p.lifetime);
}

float ParticleSystem::SizeAt(const Particle& p) const {
    float t = p.age / p.lifetime;
    return p.size * (sizeStart + (sizeEnd - sizeStart) * t);
}

void ParticleSystem::Populate(const UiDrawContext& ctx, float alpha, DrawList& out) const {
    const Sprite* s = sprite && sprite->Drawable() ? sprite.get() : DefaultSprite().get();
    if (run_.count == 0 || !s->Drawable()) return;
    float tw = static_cast<float>(s->texture->width()),
          th = static_cast<float>(s->texture->height());
    float u0 = s->rect.x / tw, v0 = s->rect.y / th;
    float u1 = (s->rect.x + s->rect.width) / tw, v1 = (s->rect.y + s->rect.height) / th;
    bool local = simulationSpace == SimulationSpace::Local && transform();
    const Affine& m = local ? transform()->LocalToWorld() : Affine::Identity();
    // The corners go round the quad, so 0 and 2 are opposite and their midpoint, used for clipping
    // below, is the particle's centre.
    static const Vec2 unit[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int i = 0; i < run_.count; ++i) {
        const Particle& p = run_.particles[static_cast<std::size_t>(i)];
        Color c = ColorAt(p) * Color(1, 1, 1, alpha);
        if (c.a <= 0.0f) continue;
        float size = SizeAt(p);
        float rc = p.cosRotation, rs = p.sinRotation;
        float corners[4][2];
        for (int k = 0; k < 4; ++k) {
            Vec2 e = unit[k] * size;
            Vec2 q = p.position + Vec2{e.x * rc - e.y * rs, e.x * rs + e.y * rc};
            ctx.ToPixels(local ? m.MultiplyPoint({q.x, q.y, 0}) : Vec3{q.x, q.y, 0}, corners[k]);
        }
        // Masks clip whole particles by their centre: sparks are small.
        float cx = (corners[0][0] + corners[2][0]) * 0.5f,
              cy = (corners[0][1] + corners[2][1]) * 0.5f;
        if (ctx.clipped && !ctx.clip.Contains(cx, cy)) continue;
        out.AddQuad(s->texture.get(), blend, corners, u0, v0, u1, v1, c.ToColor32());
    }
}

void ParticleSystem::Tick() {
    if (run_.playing || run_.count > 0) Simulate(Time::frameTime());
}

// Swap-remove keeps enable/disable O(1), as for sprite renderers.
void ParticleSystem::OnEnabled() {
    LiveParticleSystems().Add(this,
                              [](ParticleSystem* r) -> std::size_t& { return r->run_.liveIndex; });
    if (playOnEnable) {
        // Play leaves live particles alone, so without this the leftovers of an earlier run would
        // mix with the new one.
        Clear();
        Play();
    }
}

void ParticleSystem::OnDisabled() {
    LiveParticleSystems().Remove(
        this, [](ParticleSystem* r) -> std::size_t& { return r->run_.liveIndex; });
}

}  // namespace Engine
