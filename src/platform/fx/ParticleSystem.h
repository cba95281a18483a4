#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/device/Random.h"
#include "platform/fx/FloatRange.h"
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace Engine {

enum class ParticleShape : std::uint8_t { Point, Circle, Cone, Box };
enum class SimulationSpace : std::uint8_t { Local, World };

struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

// Emits, moves and draws sprites that live a while and fade. Storage is fixed at maxParticles so
// a running effect never allocates. Drawn by the scene pass at its object's depth, or by the UI
// pass in hierarchy order when it sits under a canvas.
class ParticleSystem : public ComponentT<ParticleSystem, Graphic> {
  public:
    // Settings; changing them takes effect for particles emitted afterwards.
    float duration = 5.0f;
    bool looping = true;
    bool playOnEnable = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
    FloatRange startLifetime = FloatRange::Constant(5.0f);
    FloatRange startSpeed = FloatRange::Constant(5.0f);
    FloatRange startSize = FloatRange::Constant(1.0f);      // world units across
    FloatRange startRotation = FloatRange::Constant(0.0f);  // degrees
    Vec2 gravity{0.0f, 0.0f};                               // units / s², in the simulation space
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1.0f;                // circle and cone base
    float angle = 25.0f;                // cone half-angle, degrees, around local +y
    Vec2 boxSize{1.0f, 1.0f};           // box
    Color colorStart = Color::White();  // colour over lifetime, times the start colour
    Color colorEnd = Color::White();
    float sizeStart = 1.0f;  // size over lifetime multipliers
    float sizeEnd = 1.0f;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    BlendMode blend = BlendMode::Alpha;
    std::shared_ptr<const Sprite> sprite;  // null: a soft round dot
    std::uint64_t seed = 0;  // 0: draw from Random::Shared(); else restarts the sequence at Play

    ParticleSystem();

    // The colour new particles start with (the app tints effects at run time).
    const Color& startColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    // Sets the start colour of every particle system on object and below it.
    static void SetStartColorInChildren(SceneObject& object, const Color& c);

    // Far above any effect; a damaged count must not become a giant allocation.
    static constexpr int kMaxCapacity = 10000;

    int maxParticles() const { return static_cast<int>(run_.particles.size()); }
    // Resizes the storage (the one allocation); a count outside 0..kMaxCapacity is taken as the
    // nearer end.
    void SetMaxParticles(int count);

    // Restarts emission from time zero; the particles alive keep going.
    void Play();
    // Stops emitting; the particles alive live out their lifetimes.
    void Stop();
    // Removes every particle at once.
    void Clear();
    // Emitting, or a finished run's particles still alive; false at once after Stop.
    bool isPlaying() const { return run_.playing; }
    int particleCount() const { return run_.count; }
    double time() const { return run_.time; }

    // Advances by dt seconds; the frame tick calls it with the frame time.
    void Simulate(float dt);

    // Appends one quad per particle through the given world-to-pixel map.
    void Populate(const UiDrawContext& ctx, float alpha, DrawList& out) const override;

    // The soft round dot particles without a sprite use; made on first use.
    static const std::shared_ptr<const Sprite>& DefaultSprite();

    std::uint64_t serial() const { return run_.serial; }
    // Every enabled particle system on an active object, in no particular order.
    static const std::vector<ParticleSystem*>& Live();

    struct Particle {
        Vec2 position;  // in the simulation space
        Vec2 velocity;
        float rotation;
        float cosRotation, sinRotation;  // kept from emission: particles do not spin
        float size;
        float age;
        float lifetime;
        Color color;
    };
    const Particle& particle(int index) const { return run_.particles[index]; }

  protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void Tick() override;

  private:
    Random& Rng();
    void AdvanceClock(float dt);
    void FireBursts(double from, double to);
    void Emit(int count);
    void EmitOne();
    void Age(float dt);
    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;

    // What a run has made so far. A copy (instantiate) keeps only the capacity: the copy
    // starts empty and plays on its own.
    struct Run {
        Run();
        Run(const Run& other);
        Run& operator=(const Run&) = delete;

        std::vector<Particle> particles;
        int count = 0;
        double time = 0.0;
        float emitDebt = 0.0f;  // fractional particles owed to the rate
        bool playing = false;
        bool emitting = false;
        Random rng;
        std::uint64_t serial;
        std::size_t liveIndex = 0;
    };

    Color startColor_ = Color::White();
    Run run_;
};

}  // namespace Engine
