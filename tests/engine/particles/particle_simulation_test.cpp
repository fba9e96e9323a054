/*
 * Runs the particle simulation without a window or scene and compares its counts, motion and looks
 * with values worked out by hand. Simulated time passes in fixed 1/60 s updates through advance(),
 * and follow() builds on that to watch a lone particle with emission turned off. Three tests seed
 * the global generator before they build a simulation, since the draws depend on its state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Random.h"
#include "engine/scene/particles/ParticleSimulation.h"

namespace engine {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Leaves duration at its default; the count test relies on that to be still emitting after 6 s.
ParticleConfig steadyConfig() {
    ParticleConfig c;
    c.maxParticles = 100;
    c.life = 2.0f;
    c.emissionRate = 50.0f;  // maxParticles / life, as from a file
    c.speed = 10.0f;
    c.startSize = 4.0f;
    c.endSize = 4.0f;
    c.startColor = Color4F(1, 1, 1, 1);
    c.endColor = Color4F(1, 1, 1, 1);
    return c;
}

void advance(ParticleSimulation& sim, float seconds) {
    // Rounds because a float quotient such as 0.1 / (1/60) may land just under 6, and truncation
    // would then drop a frame.
    int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) sim.update(kStep, Vec2());
}

TEST(ParticleSimulation, CountFollowsEmissionRateAndLife) {
    randomSeed(7);
    ParticleSimulation sim(steadyConfig());
    struct Point {
        float time;  // total seconds
        int expected;
        int tolerance;
    };
    // Rising at 50 per second, then level at rate × life: births and deaths both come in
    // whole frames, so the level sits a frame's worth of births below the maximum at times.
    const Point points[] = {{0.5f, 25, 1}, {1.0f, 50, 1}, {1.5f, 75, 1}, {3.0f, 99, 2}, {6.0f, 99, 2}};
    float now = 0.0f;
    for (const Point& p : points) {
        // The times are totals, so each pass runs only the difference: 0.5, 0.5, 0.5, 1.5 and 3 s.
        advance(sim, p.time - now);
        now = p.time;
        EXPECT_NEAR(sim.getParticleCount(), p.expected, p.tolerance) << "at " << p.time << " s";
        // Needed besides the check above, where 99 ± 2 would let 101 through.
        EXPECT_LE(sim.getParticleCount(), 100);
    }
    EXPECT_TRUE(sim.isActive());
}

TEST(ParticleSimulation, DurationEndsEmissionAndParticlesAgeOut) {
    randomSeed(7);
    ParticleConfig c = steadyConfig();
    c.duration = 1.0f;
    ParticleSimulation sim(c);
    advance(sim, 1.0f);
    EXPECT_NEAR(sim.getParticleCount(), 50, 1);
    // Six more frames take the clock clearly past 1 s; sixty summed float steps may end just short
    // of it.
    advance(sim, 0.1f);
    EXPECT_FALSE(sim.isActive());
    const int afterStop = sim.getParticleCount();
    advance(sim, 1.5f);  // the oldest have died, the youngest not yet
    EXPECT_GT(sim.getParticleCount(), 0);
    EXPECT_LT(sim.getParticleCount(), afterStop);
    // Now at 3.6 s. The last births came at about 1 s and live 2 s, so nothing outlasts 3 s or so.
    advance(sim, 1.0f);
    EXPECT_EQ(sim.getParticleCount(), 0);

    // Has to rewind the elapsed time too: with the 1 s duration already spent, nothing new would
    // be born.
    sim.reset();
    EXPECT_TRUE(sim.isActive());
    advance(sim, 0.5f);
    EXPECT_NEAR(sim.getParticleCount(), 25, 1);
    sim.stop();
    EXPECT_FALSE(sim.isActive());
    const int stopped = sim.getParticleCount();
    advance(sim, 0.5f);
    EXPECT_EQ(sim.getParticleCount(), stopped);  // no births after stop, none died yet
}

TEST(ParticleSimulation, SameSeedSameRun) {
    ParticleConfig c = steadyConfig();
    c.angleVar = 180;
    c.speedVar = 5;
    c.lifeVar = 0.5f;
    c.sourcePositionVar = Vec2(20, 20);
    // Returns by value, so the particles are copied out before the local simulation is destroyed.
    auto run = [&c] {
        randomSeed(1234);
        ParticleSimulation sim(c);
        advance(sim, 1.0f);
        return sim.getParticles();
    };
    std::vector<Particle> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Keeps the loop below from passing on two empty runs.
    ASSERT_GT(a.size(), 10u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pos, b[i].pos);
        EXPECT_EQ(a[i].timeToLive, b[i].timeToLive);
    }
}

// One particle, no variances, followed for `seconds`.
Particle follow(ParticleConfig c, float seconds) {
    // With room for one and a rate of 0, addParticle is the only source of particles. The config
    // is a copy, so callers can change one field of theirs and go again.
    c.maxParticles = 1;
    c.emissionRate = 0.0f;
    ParticleSimulation sim(c);
    EXPECT_TRUE(sim.addParticle(Vec2()));
    EXPECT_FALSE(sim.addParticle(Vec2()));  // full
    advance(sim, seconds);
    EXPECT_EQ(sim.getParticleCount(), 1);
    return sim.getParticles().empty() ? Particle() : sim.getParticles()[0];
}

TEST(ParticleSimulation, GravityModeMovesWithSpeedGravityAndAccelerations) {
    ParticleConfig c;
    c.life = 10;
    c.angle = 90;
    c.speed = 100;
    Particle p = follow(c, 1.0f);
    EXPECT_NEAR(p.pos.x, 0, 0.01);
    EXPECT_NEAR(p.pos.y, 100, 1);

    c.gravity = Vec2(0, -100);
    p = follow(c, 1.0f);
    EXPECT_NEAR(p.pos.y, 50, 2);  // 100 t − 50 t²

    // Radial acceleration pushes away from the origin, tangential turns counter-clockwise.
    ParticleConfig r;
    r.life = 10;
    r.sourcePosition = Vec2(10, 0);
    r.radialAccel = 100;
    p = follow(r, 1.0f);
    // Starting 10 to the right of the origin makes "away" mean +x: ½ × 100 × 1² = 50.
    EXPECT_NEAR(p.pos.x, 10 + 50, 2);
    r.radialAccel = 0;
    r.tangentialAccel = 100;
    // Kept short so the path has hardly curved: ½ × 100 × 0.2² = 2 upwards, above the bound of 1.
    p = follow(r, 0.2f);
    EXPECT_GT(p.pos.y, 1.0f);

    ParticleConfig flipped = c;
    // Gravity is cleared so that only the flipped launch speed moves the particle.
    flipped.gravity = Vec2();
    flipped.yCoordFlipped = true;
    p = follow(flipped, 1.0f);
    EXPECT_NEAR(p.pos.y, -100, 1);
}

TEST(ParticleSimulation, RadiusModeOrbitsFromStartToEndRadius) {
    ParticleConfig c;
    c.mode = ParticleConfig::EmitterMode::Radius;
    c.life = 2;
    c.angle = 0;
    c.startRadius = 100;
    c.endRadius = 20;
    c.rotatePerSecond = 90;
    Particle p = follow(c, 1.0f);
    // Half the life: radius halfway, a quarter turn from the start direction (which points
    // to −x: the particle sits opposite its angle).
    EXPECT_NEAR(p.radius, 60, 0.1);
    // 0° + 90° × 1 s = 90°, and the opposite side at radius 60 is (0, −60).
    EXPECT_NEAR(p.pos.x, 0, 1.0);
    EXPECT_NEAR(p.pos.y, -60, 1.0);

    c.endRadius = ParticleConfig::kSameAsStart;
    p = follow(c, 1.0f);
    EXPECT_NEAR(p.radius, 100, 0.01);
}

TEST(ParticleSimulation, SizeSpinAndColourChangeOverTheLife) {
    ParticleConfig c;
    c.life = 2;
    c.startSize = 10;
    c.endSize = 30;
    c.startSpin = 0;
    c.endSpin = 180;
    c.startColor = Color4F(1, 0, 0, 1);
    c.endColor = Color4F(0, 0, 1, 0);
    Particle p = follow(c, 1.0f);
    // One second of two is half the change: 10 + (30 − 10) / 2 = 20.
    EXPECT_NEAR(p.size, 20, 0.2);
    EXPECT_NEAR(p.rotation, 90, 1);
    EXPECT_NEAR(p.color.r, 0.5, 0.01);
    EXPECT_NEAR(p.color.b, 0.5, 0.01);
    EXPECT_NEAR(p.color.a, 0.5, 0.01);

    c.endSize = ParticleConfig::kSameAsStart;
    EXPECT_NEAR(follow(c, 1.0f).size, 10, 0.01);

    // Direction-aligned rotation follows the initial velocity (clockwise degrees).
    ParticleConfig d;
    d.life = 1;
    d.angle = 90;
    d.speed = 10;
    d.rotationIsDir = true;
    // Angles count counter-clockwise and rotation clockwise, so a heading of 90 reads −90.
    EXPECT_NEAR(follow(d, 0.1f).rotation, -90, 0.01);
}

TEST(ParticleSimulation, RefusesBadSteps) {
    ParticleSimulation sim(steadyConfig());
    sim.update(-1.0f, Vec2());
    // NaN compares false with everything, so a plain "less than zero" test would let it into the
    // elapsed time.
    sim.update(std::nanf(""), Vec2());
    sim.update(0.0f, Vec2());
    EXPECT_EQ(sim.getParticleCount(), 0);
    EXPECT_FLOAT_EQ(sim.getElapsed(), 0.0f);
}

}  // namespace
}  // namespace engine
