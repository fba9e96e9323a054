#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/scene/particles/ParticleConfig.h"

namespace engine {

struct Particle {
    Vec2 pos;       // relative to the emitter origin at birth, in emitter units
    Vec2 startPos;  // where the emitter was at birth (meaning set by the position type)
    Color4F color;
    Color4F deltaColor;
    float size = 0.0f;
    float deltaSize = 0.0f;
    float rotation = 0.0f;
    float deltaRotation = 0.0f;
    float timeToLive = 0.0f;

    // Gravity mode.
    Vec2 dir;
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;

    // Radius mode.
    float angle = 0.0f;             // radians
    float degreesPerSecond = 0.0f;  // radians per second, despite the name of the parameter
    float radius = 0.0f;
    float deltaRadius = 0.0f;
};

// The emitter's state over time, without any drawing: emission at the configured rate while
// active, motion and ageing of live particles, and the end of the emission after `duration`.
// All randomness comes from the engine's shared random engine, so a seeded run repeats.
class ParticleSimulation {
public:
    explicit ParticleSimulation(const ParticleConfig& config);

    const ParticleConfig& getConfig() const { return _config; }
    ParticleConfig& getMutableConfig() { return _config; }

    // Advances by `dt` seconds. `emitterPosition` is what new particles record as their
    // start position.
    void update(float dt, const Vec2& emitterPosition);

    // Stops emitting; live particles age out.
    void stop();
    // Kills every particle and starts emitting again from the beginning of the duration.
    void reset();
    bool isActive() const { return _active; }
    float getElapsed() const { return _elapsed; }

    // Adds one particle when there is room; false when full.
    bool addParticle(const Vec2& emitterPosition);
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& getParticles() const { return _particles; }
    bool isFull() const { return getParticleCount() >= _config.maxParticles; }

    // Changes the capacity; particles past it are dropped.
    void setMaxParticles(int count);

private:
    void initParticle(Particle* p, const Vec2& emitterPosition) const;

    ParticleConfig _config;
    std::vector<Particle> _particles;
    float _emitCounter = 0.0f;
    float _elapsed = 0.0f;
    bool _active = true;
};

}  // namespace engine
