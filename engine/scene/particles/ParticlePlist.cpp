/*
 * Turns a parsed property list into a ParticleConfig and decodes the picture such a list may
 * embed. Every numeric key goes through number(), which tolerates missing, textual and non-finite
 * values, so the arithmetic here works on finite input. Only a few settings can refuse a file; the
 * others fall back to a default. Errors are handed back as text for the caller to log.
 */
#include "engine/scene/particles/ParticlePlist.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/formats/Base64.h"
#include "engine/formats/Inflate.h"
#include "engine/formats/Plist.h"
#include "engine/renderer/Image.h"

namespace engine {

namespace {

// Past this many particles a file is not an effect but an attempt to exhaust memory.
constexpr int kMaxParticles = 100000;
// Embedded pictures are small; a larger inflated stream is refused.
constexpr size_t kMaxEmbeddedImageBytes = 32u << 20;

float number(const PlistValue& dict, const char* key, float fallback = 0.0f) {
    const PlistValue* v = dict.find(key);
    if (!v) return fallback;
    float f = fallback;
    if (v->isNumber() || v->getType() == PlistValue::Type::Bool) {
        f = v->asFloat(fallback);
    } else if (v->isString()) {
        // Some writers store every number as a string, with a decimal point.
        std::string text(v->asString());
        char* end = nullptr;
        float parsed = std::strtof(text.c_str(), &end);
        // strtof leaves end at the start when it found no number, and then the fallback stays.
        // Trailing text is ignored, so "12.5px" reads as 12.5.
        if (end != text.c_str()) f = parsed;
    }
    // Text such as "nan" or "inf" parses successfully, as does a value that overflows to infinity;
    // this turns them back into the fallback.
    return std::isfinite(f) ? f : fallback;
}

// A whole-number setting (a mode, a GL blend constant): `fallback` when absent or not a
// number, -1 (known to none of them) when beyond int, as converting such a float is undefined.
int wholeNumber(const PlistValue& dict, const char* key, int fallback) {
    const float f = number(dict, key, static_cast<float>(fallback));
    // The upper test is strict because a float cannot hold 2147483647 and would round it to
    // 2147483648, which is already outside int. Fractions are cut toward zero, so 1.9 becomes 1,
    // while 3e9 becomes -1.
    return f >= -2147483648.0f && f < 2147483648.0f ? static_cast<int>(f) : -1;
}

Color4F color(const PlistValue& dict, const char* prefix) {
    std::string p(prefix);
    return Color4F(number(dict, (p + "Red").c_str()), number(dict, (p + "Green").c_str()),
                   number(dict, (p + "Blue").c_str()), number(dict, (p + "Alpha").c_str()));
}

std::string text(const PlistValue& dict, const char* key) {
    return std::string(dict.get(key).asString());
}

// Maps the numeric blend constants found in files to the engine's own. 770, for example, is 0x0302
// and gives kSrcAlpha; a number not listed gives the caller's fallback instead of an error.
uint32_t blendFactor(int value, uint32_t fallback) {
    switch (value) {
        case 0:
            return blend::kZero;
        case 1:
            return blend::kOne;
        case 0x0300:
            return blend::kSrcColor;
        case 0x0301:
            return blend::kOneMinusSrcColor;
        case 0x0302:
            return blend::kSrcAlpha;
        case 0x0303:
            return blend::kOneMinusSrcAlpha;
        case 0x0304:
            return blend::kDstAlpha;
        case 0x0305:
            return blend::kOneMinusDstAlpha;
        case 0x0306:
            return blend::kDstColor;
        case 0x0307:
            return blend::kOneMinusDstColor;
        default:
            return fallback;
    }
}

bool fail(std::string* outError, const char* message) {
    if (outError) *outError = message;
    return false;
}

}  // namespace

bool readParticleConfig(const PlistValue& d, ParticleConfig* out, std::string* outError) {
    if (!d.isMap()) return fail(outError, "not a dictionary");
    // Filled as a local and moved to *out only at the end, so a refused file leaves the caller's
    // config untouched.
    ParticleConfig c;
    const float maxParticles = number(d, "maxParticles");
    // A missing key reads as 0 and is refused here, and so is 0.5, which the cast below would turn
    // into no particles at all.
    if (!(maxParticles >= 1.0f)) return fail(outError, "no positive maxParticles");
    // Checked while still a float, so the conversion to int below stays in range.
    if (maxParticles > static_cast<float>(kMaxParticles)) {
        return fail(outError, "maxParticles is too large");
    }
    c.maxParticles = static_cast<int>(maxParticles);

    // An absent type means gravity mode, but an unknown one is refused, unlike positionType below,
    // where unknown values become Free.
    const int type = wholeNumber(d, "emitterType", 0);
    if (type != 0 && type != 1) return fail(outError, "unknown emitterType");
    c.mode = type == 0 ? ParticleConfig::EmitterMode::Gravity : ParticleConfig::EmitterMode::Radius;
    const int positionType = wholeNumber(d, "positionType", 0);
    c.positionType = positionType == 1   ? ParticleConfig::PositionType::Relative
                     : positionType == 2 ? ParticleConfig::PositionType::Grouped
                                         : ParticleConfig::PositionType::Free;

    c.duration = number(d, "duration", ParticleConfig::kInfiniteDuration);
    // Every negative duration is folded into the one constant, because the simulation compares
    // with kInfiniteDuration exactly.
    if (c.duration < 0.0f) c.duration = ParticleConfig::kInfiniteDuration;
    c.life = std::max(0.0f, number(d, "particleLifespan"));
    c.lifeVar = number(d, "particleLifespanVariance");
    // A lifespan of 0 with a variance is an authored burst: the rate maxParticles / 0 its
    // author's tool used means "all at once", kept without dividing.
    if (c.life > 0.0f) {
        // This rate keeps the budget just in use: 200 particles living 2 s each gives 100 births
        // per second.
        c.emissionRate = static_cast<float>(c.maxParticles) / c.life;
    } else {
        c.emissionRate = c.lifeVar > 0.0f ? ParticleConfig::kAllAtOnce : 0.0f;
    }

    c.angle = number(d, "angle");
    c.angleVar = number(d, "angleVariance");
    // The file's source position goes to the node, not to c.sourcePosition, which keeps its
    // default; births then scatter around the emitter by the variance alone.
    c.position = Vec2(number(d, "sourcePositionx"), number(d, "sourcePositiony"));
    c.sourcePositionVar = Vec2(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    c.startSize = number(d, "startParticleSize");
    c.startSizeVar = number(d, "startParticleSizeVariance");
    // A value of -1 in the file equals kSameAsStart and keeps the size constant, whereas a missing
    // key reads as 0 and makes particles shrink to nothing. The same holds for minRadius below.
    c.endSize = number(d, "finishParticleSize");
    c.endSizeVar = number(d, "finishParticleSizeVariance");
    c.startSpin = number(d, "rotationStart");
    c.startSpinVar = number(d, "rotationStartVariance");
    c.endSpin = number(d, "rotationEnd");
    c.endSpinVar = number(d, "rotationEndVariance");
    c.startColor = color(d, "startColor");
    c.startColorVar = color(d, "startColorVariance");
    c.endColor = color(d, "finishColor");
    c.endColorVar = color(d, "finishColorVariance");
    // An absent key yields -1, which matches no case in blendFactor, so the usual source-alpha
    // blending applies.
    c.blendFunc.src = blendFactor(wholeNumber(d, "blendFuncSource", -1), blend::kSrcAlpha);
    c.blendFunc.dst = blendFactor(wholeNumber(d, "blendFuncDestination", -1), blend::kOneMinusSrcAlpha);

    c.gravity = Vec2(number(d, "gravityx"), number(d, "gravityy"));
    c.speed = number(d, "speed");
    c.speedVar = number(d, "speedVariance");
    c.radialAccel = number(d, "radialAcceleration");
    c.radialAccelVar = number(d, "radialAccelVariance");
    c.tangentialAccel = number(d, "tangentialAcceleration");
    c.tangentialAccelVar = number(d, "tangentialAccelVariance");
    c.rotationIsDir = number(d, "rotationIsDir") != 0.0f;

    // The larger radius is the start and the smaller the end, so a typical file pulls its
    // particles inwards; nothing here enforces that order.
    c.startRadius = number(d, "maxRadius");
    c.startRadiusVar = number(d, "maxRadiusVariance");
    c.endRadius = number(d, "minRadius");
    c.endRadiusVar = number(d, "minRadiusVariance");
    c.rotatePerSecond = number(d, "rotatePerSecond");
    c.rotatePerSecondVar = number(d, "rotatePerSecondVariance");

    c.yCoordFlipped = number(d, "yCoordFlipped", 1.0f) == -1.0f;
    c.textureFileName = text(d, "textureFileName");
    c.textureImageData = text(d, "textureImageData");
    *out = std::move(c);
    return true;
}

std::string particleConfigWarning(const ParticleConfig& c) {
    if (!(c.life > 0.0f) && !(c.lifeVar > 0.0f)) {
        return "particleLifespan and particleLifespanVariance are 0: no particle would live";
    }
    return "";
}

Image* decodeEmbeddedParticleImage(const std::string& base64, std::string* outError) {
    std::vector<uint8_t> bytes;
    // Valid base64 of nothing is treated like bad base64, so the header checks and the image
    // loader get at least one byte.
    if (!base64DecodeQuiet(base64, &bytes) || bytes.empty()) {
        if (outError) *outError = "textureImageData is not base64";
        return nullptr;
    }
    // The compression is recognised from the leading bytes. Data with neither header goes to the
    // image loader as it is.
    if (isGzipHeader(bytes.data(), bytes.size()) || isZlibHeader(bytes.data(), bytes.size())) {
        std::vector<uint8_t> inflated;
        // The size cap bounds memory use, since a short compressed stream can expand enormously.
        if (inflateDataQuiet(bytes.data(), bytes.size(), kMaxEmbeddedImageBytes, &inflated) != InflateStatus::Ok) {
            if (outError) *outError = "textureImageData does not inflate";
            return nullptr;
        }
        bytes = std::move(inflated);
    }
    auto* image = new Image();
    if (!image->initWithImageData(bytes.data(), bytes.size())) {
        // Drops the reference that new gave. On success autorelease takes that reference over, so
        // a caller that keeps the image must retain it.
        image->release();
        if (outError) *outError = "textureImageData is not a picture";
        return nullptr;
    }
    image->autorelease();
    return image;
}

}  // namespace engine
