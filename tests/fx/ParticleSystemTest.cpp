/*
 * Checks the particle simulation by its counts, positions and vertices: emission, motion, looks,
 * playback control and capacity. Fixture supplies a system that is already playing but emits
 * nothing until a test gives it a rate or bursts. Time moves either through whole engine frames,
 * with Seconds, or through direct calls to Simulate when a test needs its own step. A particle is
 * born in one step and moves from the next, so the motion tests take a tiny first step before the
 * one they measure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/fx/ParticleSystem.h"
#include "platform/scene/SceneObject.h"
#include "support/CountingNew.h"
#include "support/TestEngine.h"

using namespace Engine;

namespace {

// A system that emits straight up from one point, seeded, long-lived, so counts and paths are
// exact; tests change what they look at.
struct Fixture {
    // The engine is declared first because the scene object and its component are created while
    // the later members are initialised.
    TestSupport::TestEngine e;
    SceneObject* go = SceneObject::Create("Fx");
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();

    Fixture() {
        ps->seed = 7;
        // With no rate, no speed and a life of 100 s, a count changes only through what a test
        // adds, and particles neither drift nor die within it.
        ps->rateOverTime = 0.0f;
        ps->startLifetime = FloatRange::Constant(100.0f);
        ps->startSpeed = FloatRange::Constant(0.0f);
        ps->shape = ParticleShape::Cone;
        ps->angle = 0.0f;
        ps->radius = 0.0f;
        ps->duration = 10.0f;
        // Tests may still set rates and bursts after this, since no time passes until the first
        // step and a burst at 0 is still to come.
        ps->Play();
    }
    // Steps are frames of 1/60 s, so 0.25 s is 15 frames. Rounding matters: a product such as 1.0
    // / 60.0 * 60.0 may fall just short of a whole number, and a plain cast would lose that frame.
    void Seconds(double s) { e.Step(static_cast<int>(std::lround(s * 60.0))); }
};

// Draws through the identity map (a world unit is a pixel) and returns the quads' vertices.
std::vector<Vertex> Draw(const ParticleSystem& ps) {
    // A new list for each call means that the result holds this system's quads only, four vertices
    // per particle.
    DrawList list;
    ps.Populate(UiDrawContext{}, 1.0f, list);
    return list.vertices();
}

}  // namespace

TEST(ParticleEmission, RatesAndBurstsGiveTheirCounts) {
    struct Case {
        const char* name;
        float rate;
        std::vector<ParticleBurst> bursts;
        double seconds;
        int expected;
        // A rate builds up from fractions of a particle per frame, so a total may be off by one at
        // the boundary. Bursts are whole numbers and have to match exactly. In the last case 10 +
        // 3 + 4 makes 17.
        int tolerance;
    };
    const Case cases[] = {
        {"rate 10 for 1 s", 10.0f, {}, 1.0, 10, 1},
        {"rate 60 for 0.5 s", 60.0f, {}, 0.5, 30, 1},
        {"burst of 30 at t=0, first frame", 0.0f, {{0.0f, 30}}, 1.0 / 60.0, 30, 0},
        {"burst at 0.5 s not yet due", 0.0f, {{0.5f, 5}}, 0.4, 0, 0},
        {"burst at 0.5 s fired once", 0.0f, {{0.5f, 5}}, 0.9, 5, 0},
        {"rate plus bursts", 10.0f, {{0.0f, 3}, {0.25f, 4}}, 1.0, 17, 1},
    };
    for (const Case& c : cases) {
        // Each case starts from time 0 with no particles left over from the one before.
        Fixture f;
        f.ps->rateOverTime = c.rate;
        f.ps->bursts = c.bursts;
        f.Seconds(c.seconds);
        EXPECT_NEAR(f.ps->particleCount(), c.expected, c.tolerance) << c.name;
    }
}

TEST(ParticleEmission, LoopingRepeatsBurstsAndOneShotEnds) {
    Fixture loop;
    loop.ps->duration = 1.0f;
    loop.ps->bursts = {{0.0f, 5}};
    // The cycle is 1 s long and particles live for 100 s, so the bursts of three cycles add up: 3
    // * 5 = 15.
    loop.Seconds(2.5);
    EXPECT_EQ(loop.ps->particleCount(), 15);  // at 0, 1 and 2 s
    EXPECT_TRUE(loop.ps->isPlaying());

    Fixture once;
    once.ps->looping = false;
    once.ps->duration = 0.2f;
    once.ps->rateOverTime = 100.0f;
    once.ps->startLifetime = FloatRange::Constant(0.5f);
    once.Seconds(0.3);
    // 100 per second for 0.2 s gives 20, and at 0.3 s even the oldest has not reached its life of
    // 0.5 s.
    EXPECT_NEAR(once.ps->particleCount(), 20, 1);  // the rate only ran for the duration
    // Emission is over, but a system counts as playing while particles it emitted are alive.
    EXPECT_TRUE(once.ps->isPlaying());
    // Now at 0.8 s: the last particle was born by about 0.2 s and died by about 0.7 s, which ends
    // the playing too.
    once.Seconds(0.5);
    EXPECT_EQ(once.ps->particleCount(), 0);
    EXPECT_FALSE(once.ps->isPlaying());
}

TEST(ParticleEmission, LifetimesEnd) {
    Fixture f;
    f.ps->bursts = {{0.0f, 20}};
    f.ps->startLifetime = {0.3f, 0.6f};
    // The checks fall at 0.25, 0.45 and 0.65 s: before the shortest life of 0.3 s, between the
    // limits, and after the longest of 0.6 s.
    f.Seconds(0.25);
    EXPECT_EQ(f.ps->particleCount(), 20);
    f.Seconds(0.2);
    int middle = f.ps->particleCount();
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 20);  // the range spread the deaths out
    f.Seconds(0.2);
    EXPECT_EQ(f.ps->particleCount(), 0);
}

TEST(ParticleEmission, SameSeedSameParticlesOtherSeedOther) {
    auto firstSize = [](std::uint64_t seed) {
        Fixture f;
        f.ps->seed = seed;
        f.ps->startSize = {0.5f, 2.0f};
        f.ps->bursts = {{0.0f, 1}};
        // The fixture has already called Play with seed 7; playing again starts the run from the
        // new seed.
        f.ps->Play();
        f.Seconds(1.0 / 60.0);
        return f.ps->particle(0).size;
    };
    EXPECT_EQ(firstSize(3), firstSize(3));
    EXPECT_NE(firstSize(3), firstSize(4));
}

TEST(ParticleMotion, SpeedAlongTheConeAndGravityPull) {
    Fixture f;
    f.ps->bursts = {{0.0f, 1}};
    f.ps->startSpeed = FloatRange::Constant(2.0f);
    f.ps->Simulate(0.001f);  // emits
    // An angle of 0 points the cone straight up, so 2 units per second for 0.5 s lead to y = 1
    // with no sideways motion.
    f.ps->Simulate(0.5f);
    EXPECT_NEAR(f.ps->particle(0).position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(f.ps->particle(0).position.y, 1.0f, 1e-4f);

    Fixture g;
    g.ps->bursts = {{0.0f, 1}};
    g.ps->gravity = {0.0f, -10.0f};
    g.ps->Simulate(0.001f);
    for (int i = 0; i < 10; ++i)
        g.ps->Simulate(0.1f);
    EXPECT_NEAR(g.ps->particle(0).velocity.y, -10.0f, 1e-3f);
    // The exact fall after 1 s is 5 units. Ten steps of 0.1 s give 5.5 when velocity is updated
    // before position and 4.5 the other way round, so the tolerance admits both orders.
    EXPECT_NEAR(g.ps->particle(0).position.y, -5.0f, 0.6f);
}

TEST(ParticleMotion, ShapesPlaceParticlesInsideThem) {
    struct Case {
        ParticleShape shape;
        // The limits are the farthest a particle may be from the centre on each axis. A box of 3 x
        // 1 reaches 1.5 and 0.5, and the cone spreads its births along x only.
        float maxX, maxY;
    };
    for (Case c : {Case{ParticleShape::Point, 0, 0}, Case{ParticleShape::Circle, 2, 2},
                   Case{ParticleShape::Box, 1.5f, 0.5f}, Case{ParticleShape::Cone, 2, 0}}) {
        Fixture f;
        f.ps->shape = c.shape;
        f.ps->radius = 2.0f;
        f.ps->boxSize = {3.0f, 1.0f};
        f.ps->bursts = {{0.0f, 50}};
        f.ps->Simulate(0.001f);  // emits; speed 0 keeps them where they were born
        float seenX = 0;
        for (int i = 0; i < f.ps->particleCount(); ++i) {
            Vec2 p = f.ps->particle(i).position;
            EXPECT_LE(std::abs(p.x), c.maxX + 1e-4f);
            EXPECT_LE(std::abs(p.y), c.maxY + 1e-4f);
            seenX = std::max(seenX, std::abs(p.x));
        }
        if (c.maxX > 0) {
            // Being inside the limits would also hold if every particle sat at the centre, so at
            // least one of the 50 must lie more than halfway out.
            EXPECT_GT(seenX, c.maxX * 0.5f) << int(c.shape);  // actually spread
        }
    }
}

TEST(ParticleLooks, ColourAndSizeFollowTheLifetime) {
    Fixture f;
    f.ps->bursts = {{0.0f, 1}};
    f.ps->startLifetime = FloatRange::Constant(1.0f);
    f.ps->startSize = FloatRange::Constant(2.0f);
    f.ps->sizeStart = 1.0f;
    f.ps->sizeEnd = 3.0f;
    f.ps->colorStart = Color::White();
    f.ps->colorEnd = {0, 0, 0, 0};
    // The start colour is set before the first step, so the particle is born with it.
    f.ps->SetStartColor({1, 0, 0, 1});
    f.ps->Simulate(0.001f);
    f.ps->Simulate(0.5f);  // half its life (the emitting step ages nothing)
    std::vector<Vertex> v = Draw(*f.ps);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[1].x - v[0].x, 4.0f, 1e-3f);  // 2 x the halfway multiplier 2
    // Corner 0 has the larger y and so is the lower left one, with corner 1 to its right and
    // corner 3 above it.
    EXPECT_NEAR(v[0].y - v[3].y, 4.0f, 1e-3f);  // y runs down in pixels
    // Halfway between opaque white and transparent black every channel is 0.5, so the red start
    // colour gives 255 * 0.5, about 128. Green stays 0 because the start colour has none.
    EXPECT_NEAR(v[0].color.r, 128, 1);
    EXPECT_EQ(v[0].color.g, 0);
    EXPECT_NEAR(v[0].color.a, 128, 1);
}

TEST(ParticleLooks, StartColourReachesEverySystemBelow) {
    Fixture f;
    SceneObject* child = SceneObject::Create("Spark", f.go->transform());
    auto* inner = child->AddComponent<ParticleSystem>();
    // The object passed in is included along with its children, as the first check below shows.
    ParticleSystem::SetStartColorInChildren(*f.go, {0, 1, 0, 1});
    EXPECT_EQ(f.ps->startColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(inner->startColor(), Color(0, 1, 0, 1));
}

TEST(ParticleLooks, LocalSpaceFollowsTheObjectWorldSpaceStaysBehind) {
    for (SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
        Fixture f;
        f.ps->simulationSpace = space;
        f.ps->bursts = {{0.0f, 1}};
        f.go->transform()->SetLocalPosition({10, 0, 0});
        f.ps->Simulate(0.001f);
        // The object moves after the birth at x = 10, and no step follows. Any difference between
        // the two spaces therefore comes from how the positions are mapped when drawing.
        f.go->transform()->SetLocalPosition({50, 0, 0});
        std::vector<Vertex> v = Draw(*f.ps);
        ASSERT_EQ(v.size(), 4u);
        float centre = (v[0].x + v[1].x) * 0.5f;
        EXPECT_NEAR(centre, space == SimulationSpace::Local ? 50.0f : 10.0f, 1e-3f);
    }
}

TEST(ParticleControl, StopKeepsTheLivingAndClearRemovesThem) {
    Fixture f;
    f.ps->rateOverTime = 60.0f;
    f.Seconds(0.5);
    int before = f.ps->particleCount();
    EXPECT_GT(before, 25);
    f.ps->Stop();
    // Stopping ends the playing at once, even with living particles, unlike a one-shot system that
    // runs out.
    EXPECT_FALSE(f.ps->isPlaying());
    f.Seconds(0.5);
    EXPECT_EQ(f.ps->particleCount(), before);  // no new ones, none died yet
    f.ps->Clear();
    EXPECT_EQ(f.ps->particleCount(), 0);
    f.ps->Play();
    f.Seconds(0.5);
    // The count starts from nothing again: 60 per second for 0.5 s is 30.
    EXPECT_NEAR(f.ps->particleCount(), 30, 1);
}

TEST(ParticleControl, CapacityHoldsAndSteadyStateAllocatesNothing) {
    Fixture f;
    f.ps->SetMaxParticles(25);
    f.ps->bursts = {{0.0f, 100}};
    f.ps->rateOverTime = 1000.0f;
    // Short lives make room all the time, and a rate of 1000 per second fills it, so the storage
    // stays full while its particles keep changing.
    f.ps->startLifetime = FloatRange::Constant(0.2f);
    DrawList list;
    f.Seconds(0.5);  // warm up the draw list too
    // This first fill lets the list grow to its working size before allocations are counted;
    // clearing it later must keep that memory.
    f.ps->Populate(UiDrawContext{}, 1.0f, list);
    EXPECT_EQ(f.ps->particleCount(), 25);
    TestSupport::AllocationCounter counter;
    // Thirty frames are 0.5 s, more than twice a lifetime, so every particle is replaced while the
    // counter watches.
    for (int i = 0; i < 30; ++i) {
        f.ps->Simulate(1.0f / 60.0f);
        list.Clear();
        f.ps->Populate(UiDrawContext{}, 1.0f, list);
        EXPECT_LE(f.ps->particleCount(), 25);
    }
    EXPECT_EQ(counter.count(), 0);
    // Lowering the capacity also drops the living particles that no longer fit; a negative value
    // counts as 0.
    f.ps->SetMaxParticles(-3);
    EXPECT_EQ(f.ps->maxParticles(), 0);
    EXPECT_EQ(f.ps->particleCount(), 0);
}

// A rate no storage can keep up with fills it, however far beyond any count it is.
TEST(ParticleControl, RateBeyondAnyCountFillsTheStorage) {
    // Even one frame's share of 1e30 is far beyond an int, and converting such a value or infinity
    // to one is undefined in C++. The amount has to be limited by the free space before it becomes
    // a count.
    for (float rate : {1e30f, std::numeric_limits<float>::infinity()}) {
        Fixture f;
        f.ps->SetMaxParticles(25);
        f.ps->rateOverTime = rate;
        f.Seconds(1.0 / 60.0);
        EXPECT_EQ(f.ps->particleCount(), 25) << rate;
        f.Seconds(0.5);
        EXPECT_EQ(f.ps->particleCount(), 25) << rate;
    }
}

TEST(ParticleControl, CapacityStopsAtItsLimit) {
    Fixture f;
    f.ps->SetMaxParticles(std::numeric_limits<int>::max());
    EXPECT_EQ(f.ps->maxParticles(), ParticleSystem::kMaxCapacity);
}

TEST(ParticleControl, InstantiatedCopyPlaysOnEnableUnlessTold) {
    TestSupport::TestEngine e;
    SceneObject* holder = SceneObject::Create("Holder");
    // The inactive holder keeps the original from being enabled, so it serves as a prefab and
    // emits nothing itself. The copy is made without a parent and becomes active.
    holder->SetActive(false);
    SceneObject* prefab = SceneObject::Create("Pop", holder->transform());
    auto* original = prefab->AddComponent<ParticleSystem>();
    original->rateOverTime = 0.0f;
    original->bursts = {{0.0f, 12}};
    original->SetMaxParticles(40);

    SceneObject* copy = SceneObject::Instantiate(*prefab);
    e.Step();
    auto* played = copy->GetComponent<ParticleSystem>();
    EXPECT_TRUE(played->isPlaying());
    EXPECT_EQ(played->particleCount(), 12);
    // The capacity goes through a setter, so this checks that copying carries it over too.
    EXPECT_EQ(played->maxParticles(), 40);
    EXPECT_EQ(original->particleCount(), 0);

    // Pooled again: disabled, then spawned anew, it starts over.
    copy->SetActive(false);
    copy->SetActive(true);
    // Enabling clears the old particles at once, while the new burst waits for the next step.
    EXPECT_EQ(played->particleCount(), 0);
    e.Step();
    EXPECT_EQ(played->particleCount(), 12);

    original->playOnEnable = false;
    SceneObject* quiet = SceneObject::Instantiate(*prefab);
    // Ten frames leave enough time for a late start to show.
    e.Step(10);
    EXPECT_FALSE(quiet->GetComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(quiet->GetComponent<ParticleSystem>()->particleCount(), 0);
}
