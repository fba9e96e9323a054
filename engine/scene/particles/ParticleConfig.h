#pragma once

#include <limits>
#include <string>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

namespace engine {

// The parameters of an emitter, as particle-designer property lists name them. Angles are in
// degrees (counter-clockwise from +x), lengths in points, times in seconds, colours in [0, 1].
// "Variance" values spread each particle's draw uniformly over value ± variance.
struct ParticleConfig {
    enum class EmitterMode { Gravity = 0, Radius = 1 };
    // Where live particles stay when the emitter moves: free in the world, fixed relative to
    // the emitter's parent, or moving with the emitter.
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

    // Sizes and radii set to this at the end mean "same as at the start".
    static constexpr float kSameAsStart = -1.0f;
    static constexpr float kInfiniteDuration = -1.0f;

    EmitterMode mode = EmitterMode::Gravity;
    PositionType positionType = PositionType::Free;
    int maxParticles = 0;
    float duration = kInfiniteDuration;
    // Particles per second; from a file maxParticles / particleLifespan. kAllAtOnce fills every
    // free slot on each step while the emitter is active: what a file with a lifespan of 0 and
    // a variance means (its particles live their drawn lifespan, the budget leaves at once).
    static constexpr float kAllAtOnce = std::numeric_limits<float>::infinity();
    float emissionRate = 0.0f;

    float life = 0.0f, lifeVar = 0.0f;
    float angle = 0.0f, angleVar = 0.0f;
    // Where a file places the emitter in its parent ("sourcePositionx/y"): the node's position.
    Vec2 position;
    // Where particles are born inside the emitter, ± the variance.
    Vec2 sourcePosition;
    Vec2 sourcePositionVar;
    float startSize = 0.0f, startSizeVar = 0.0f;
    float endSize = 0.0f, endSizeVar = 0.0f;
    float startSpin = 0.0f, startSpinVar = 0.0f;  // rotation of the picture, degrees clockwise
    float endSpin = 0.0f, endSpinVar = 0.0f;
    Color4F startColor{0, 0, 0, 0}, startColorVar{0, 0, 0, 0};
    Color4F endColor{0, 0, 0, 0}, endColorVar{0, 0, 0, 0};
    BlendFunc blendFunc = BlendFunc::alphaNonPremultiplied();

    // Gravity mode.
    Vec2 gravity;
    float speed = 0.0f, speedVar = 0.0f;
    float radialAccel = 0.0f, radialAccelVar = 0.0f;
    float tangentialAccel = 0.0f, tangentialAccelVar = 0.0f;
    bool rotationIsDir = false;

    // Radius mode: particles orbit the source, the radius going from start to end.
    float startRadius = 0.0f, startRadiusVar = 0.0f;
    float endRadius = 0.0f, endRadiusVar = 0.0f;
    float rotatePerSecond = 0.0f, rotatePerSecondVar = 0.0f;

    // Files made for a y-down screen ("yCoordFlipped" -1) mirror the motion vertically.
    bool yCoordFlipped = false;

    std::string textureFileName;
    std::string textureImageData;  // base64 of gzip/zlib-compressed or plain picture file data
};

}  // namespace engine
