/*
 * Keeps a dense array of live particles and advances it step by step. Each update first emits new
 * particles according to the rate and the clock, then ages, moves or removes everything in the
 * array, including those just born. Randomness is used only at birth: initParticle draws start and
 * end values and stores per-second changes, so later motion is plain integration. The emitter's
 * position is merely recorded in each particle; placing it is left to the drawing side.
 */
#include "engine/scene/particles/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/MathUtil.h"
#include "engine/base/Random.h"

namespace engine {

namespace {

// With the draw between -1 and 1, a value of 30 with variance 5 lands between 25 and 35.
float spread(float value, float variance) {
    return value + variance * randomMinus1To1();
}

float unit(float v) {
    return clampValue(v, 0.0f, 1.0f);
}

Color4F spreadColor(const Color4F& value, const Color4F& variance) {
    // Drawn in r, g, b, a order so a seeded run is the same on every compiler.
    float r = unit(spread(value.r, variance.r));
    float g = unit(spread(value.g, variance.g));
    float b = unit(spread(value.b, variance.b));
    float a = unit(spread(value.a, variance.a));
    return {r, g, b, a};
}

}  // namespace

ParticleSimulation::ParticleSimulation(const ParticleConfig& config) : _config(config) {
    _config.maxParticles = std::max(0, _config.maxParticles);
    // Reserving the whole budget up front means births do not reallocate unless the capacity is
    // raised later.
    _particles.reserve(static_cast<size_t>(_config.maxParticles));
}

void ParticleSimulation::setMaxParticles(int count) {
    _config.maxParticles = std::max(0, count);
    // Cuts from the end of the array, which after swap-removals is not necessarily where the
    // youngest particles are.
    if (getParticleCount() > _config.maxParticles) {
        _particles.resize(static_cast<size_t>(_config.maxParticles));
    }
}

void ParticleSimulation::stop() {
    _active = false;
    _elapsed = _config.duration;
    _emitCounter = 0.0f;
}

void ParticleSimulation::reset() {
    _active = true;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    _particles.clear();
}

// Does not look at _active, so particles can be added by hand even after stop().
bool ParticleSimulation::addParticle(const Vec2& emitterPosition) {
    if (isFull()) return false;
    Particle p;
    initParticle(&p, emitterPosition);
    _particles.push_back(p);
    return true;
}

void ParticleSimulation::initParticle(Particle* p, const Vec2& emitterPosition) const {
    const ParticleConfig& c = _config;
    // Each draw below is one call in a fixed order, so a seeded run repeats exactly.
    p->timeToLive = std::max(0.0f, spread(c.life, c.lifeVar));
    float px = spread(c.sourcePosition.x, c.sourcePositionVar.x);
    float py = spread(c.sourcePosition.y, c.sourcePositionVar.y);
    p->pos = Vec2(px, py);

    Color4F start = spreadColor(c.startColor, c.startColorVar);
    Color4F end = spreadColor(c.endColor, c.endColorVar);
    p->color = start;
    // A particle born dead lives for no time: its changes never apply, so they are zero.
    const float life = p->timeToLive;
    // Changes are stored per second: a size going from 10 to 30 over a life of 2 s gives +10.
    auto perSecond = [life](float from, float to) { return life > 0.0f ? (to - from) / life : 0.0f; };
    p->deltaColor = {perSecond(start.r, end.r), perSecond(start.g, end.g), perSecond(start.b, end.b),
                     perSecond(start.a, end.a)};

    float startSize = std::max(0.0f, spread(c.startSize, c.startSizeVar));
    p->size = startSize;
    // The constant means no end value exists, so nothing is drawn from the random engine here;
    // changing that would shift every later draw of a seeded run.
    if (c.endSize == ParticleConfig::kSameAsStart) {
        p->deltaSize = 0.0f;
    } else {
        float endSize = std::max(0.0f, spread(c.endSize, c.endSizeVar));
        p->deltaSize = perSecond(startSize, endSize);
    }

    float startSpin = spread(c.startSpin, c.startSpinVar);
    float endSpin = spread(c.endSpin, c.endSpinVar);
    p->rotation = startSpin;
    p->deltaRotation = perSecond(startSpin, endSpin);

    p->startPos = emitterPosition;

    const float a = degreesToRadians(spread(c.angle, c.angleVar));
    if (c.mode == ParticleConfig::EmitterMode::Gravity) {
        const float s = spread(c.speed, c.speedVar);
        p->dir = Vec2(std::cos(a), std::sin(a)) * s;
        p->radialAccel = spread(c.radialAccel, c.radialAccelVar);
        p->tangentialAccel = spread(c.tangentialAccel, c.tangentialAccelVar);
        // The sign flips because motion angles run counter-clockwise and picture rotation
        // clockwise: a particle heading straight up (90) gets -90. This replaces the start spin at
        // birth only; deltaRotation still applies afterwards.
        if (c.rotationIsDir) p->rotation = -radiansToDegrees(p->dir.angle());
    } else {
        const float startRadius = spread(c.startRadius, c.startRadiusVar);
        p->radius = startRadius;
        if (c.endRadius == ParticleConfig::kSameAsStart) {
            p->deltaRadius = 0.0f;
        } else {
            p->deltaRadius = perSecond(startRadius, spread(c.endRadius, c.endRadiusVar));
        }
        p->angle = a;
        p->degreesPerSecond = degreesToRadians(spread(c.rotatePerSecond, c.rotatePerSecondVar));
    }
}

void ParticleSimulation::update(float dt, const Vec2& emitterPosition) {
    if (!(dt > 0.0f)) return;  // also refuses NaN
    const ParticleConfig& c = _config;

    if (_active && c.emissionRate == ParticleConfig::kAllAtOnce) {
        // Ends when addParticle reports a full array, which is immediately when the capacity is 0.
        while (addParticle(emitterPosition)) {
        }
        _elapsed += dt;
        if (c.duration != ParticleConfig::kInfiniteDuration && c.duration < _elapsed) stop();
    } else if (_active && c.emissionRate > 0.0f) {
        const float interval = 1.0f / c.emissionRate;
        // Time spent full is not saved up; otherwise a backlog of births would burst out once
        // slots came free.
        if (!isFull()) _emitCounter += dt;
        // The remainder carries over to the next step: at 10 per second, a step of 0.25 s emits
        // two particles and leaves about 0.05 s. This keeps the average rate independent of the
        // frame rate.
        while (!isFull() && _emitCounter > interval) {
            addParticle(emitterPosition);
            _emitCounter -= interval;
        }
        _elapsed += dt;
        if (c.duration != ParticleConfig::kInfiniteDuration && c.duration < _elapsed) stop();
    } else if (_active) {
        // With no emission the clock still runs, so an emitter with a finite duration becomes
        // inactive on time.
        _elapsed += dt;
        if (c.duration != ParticleConfig::kInfiniteDuration && c.duration < _elapsed) stop();
    }

    const float flip = c.yCoordFlipped ? -1.0f : 1.0f;
    size_t i = 0;
    while (i < _particles.size()) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // Order does not matter for drawing with one blend function: swap-remove.
            p = _particles.back();
            _particles.pop_back();
            // The index stays put because this slot now holds the former last particle, which has
            // not been stepped yet.
            continue;
        }
        if (c.mode == ParticleConfig::EmitterMode::Gravity) {
            Vec2 radial = p.pos.normalized();  // zero at the origin
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
            // Velocity changes before position, so this step already moves with the new velocity.
            // The flip touches only the displacement, leaving dir in unflipped axes.
            p.dir += accel * dt;
            Vec2 step = p.dir * dt;
            step.y *= flip;
            p.pos += step;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is computed afresh from angle and radius, so the birth offset drawn in
            // initParticle does not survive the first step in this mode. Angle 0 lies on the
            // negative x side.
            p.pos.x = -std::cos(p.angle) * p.radius;
            p.pos.y = -std::sin(p.angle) * p.radius * flip;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Size is held at zero or above, while colours may drift outside [0, 1] here and are
        // clamped when the quads are built.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

}  // namespace engine
