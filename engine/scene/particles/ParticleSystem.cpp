/*
 * Makes a particle simulation a scene node: it loads the settings and texture from a file, steps
 * the simulation while the node is on stage, and draws the live particles as one batch of quads.
 * The position type ties both ends together: emitterPosition picks the space in which a birth
 * point is recorded, and buildQuads converts it from that same space back to node space. The
 * setters write straight into the simulation's config, so they take effect on the next step or
 * draw.
 */
#include "engine/scene/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/MathUtil.h"
#include "engine/formats/Plist.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/particles/ParticlePlist.h"

namespace engine {

namespace {

constexpr const char* kTag = "Particle";

// The full path of an existing file, "" when there is none (absolute names are checked too).
// The texture a particle file names, from its picture file or its embedded data. On failure
// returns nullptr and sets `outError`, or leaves it empty when the texture cache has already
// written the line.
Texture2D* loadParticleTexture(const ParticleConfig& config, const std::string& plistFullPath, std::string* outError) {
    TextureCache* cache = TextureCache::getInstance();
    // Remembers that the cache was asked and failed, so the end of this function does not report
    // the same failure twice.
    bool cacheLogged = false;
    if (!config.textureFileName.empty()) {
        FileUtils* files = FileUtils::getInstance();
        std::string why;
        // The name is resolved with the particle file's own directory, so an effect and its
        // picture can be moved together.
        const std::string path =
            files->resolveDataName(config.textureFileName, FileUtils::getDirectoryPart(plistFullPath), &why);
        if (path.empty()) {
            // Refused names are not tried: an embedded picture may still stand in.
            ENGINE_LOGW(kTag, "particle file %s: texture refused: %s", plistFullPath.c_str(), why.c_str());
        } else if (const std::string full = files->fullPathForFilename(path); !full.empty()) {
            // A failure here does not end the search: the embedded picture below is still tried.
            if (Texture2D* texture = cache->addImage(full)) return texture;
            cacheLogged = true;
        }
    }
    if (!config.textureImageData.empty()) {
        // Embedded data has no path of its own, so the key joins the particle file's path and the
        // texture name. Two files using the same texture name therefore do not share an entry.
        const std::string key = plistFullPath + "#" + config.textureFileName;
        // A second emitter from the same file stops here and skips the decoding and upload.
        if (Texture2D* cached = cache->getTextureForKey(key)) return cached;
        std::string reason;
        Image* image = decodeEmbeddedParticleImage(config.textureImageData, &reason);
        if (image) {
            if (Texture2D* texture = cache->addImage(image, key)) return texture;
            reason = "embedded picture cannot be uploaded";
        }
        *outError = reason;
        return nullptr;
    }
    if (!cacheLogged) {
        *outError = config.textureFileName.empty() ? "no texture file name and no embedded texture"
                                                   : "texture " + config.textureFileName + " not found";
    }
    return nullptr;
}

}  // namespace

ParticleSystem::ParticleSystem(const ParticleConfig& config) : _simulation(config) {}
ParticleSystem::~ParticleSystem() = default;

// Takes the config as given, without applying config.position; create() does that itself. A null
// texture is accepted, and draw() then shows nothing.
ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    auto* system = new ParticleSystem(config);
    system->init();
    system->_texture = texture;
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (full.empty()) {
        ENGINE_LOGW(kTag, "particle file %s", FileUtils::getInstance()->describeMissing(plistFile).c_str());
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    // Refuses a file over the particle size limit before any parsing.
    if (!FileUtils::getInstance()->readFile(full, file_limits::kParticle, &bytes, &why)) {
        ENGINE_LOGW(kTag, "particle file refused: %s", why.c_str());
        return nullptr;
    }
    PlistValue plist = PlistValue::readBytes(bytes.data(), bytes.size(), full);
    if (plist.isNone()) return nullptr;  // the reader's one line names the file

    ParticleConfig config;
    std::string error;
    if (!readParticleConfig(plist, &config, &error)) {
        ENGINE_LOGW(kTag, "particle file %s refused: %s", full.c_str(), error.c_str());
        return nullptr;
    }
    // Only a warning: the emitter is still created, since its settings can be changed afterwards.
    if (std::string why = particleConfigWarning(config); !why.empty()) {
        ENGINE_LOGW(kTag, "particle file %s shows nothing: %s", full.c_str(), why.c_str());
    }
    Texture2D* texture = loadParticleTexture(config, full, &error);
    // A file without a usable texture yields no emitter. An empty error means the texture cache
    // has already logged the reason.
    if (!texture) {
        if (!error.empty()) ENGINE_LOGW(kTag, "particle file %s refused: %s", full.c_str(), error.c_str());
        return nullptr;
    }
    // The embedded picture is not needed once it is a texture.
    std::string().swap(config.textureImageData);
    // The config is copied into the simulation here, so the embedded text has to be dropped before
    // this call to avoid a second copy.
    ParticleSystem* system = createWithConfig(config, texture);
    system->_plistFile = plistFile;
    system->setPosition(config.position);
    return system;
}

// --- control ------------------------------------------------------------------------------------

void ParticleSystem::stopSystem() {
    _simulation.stop();
}

void ParticleSystem::resetSystem() {
    _simulation.reset();
}

void ParticleSystem::setConfig(const ParticleConfig& config) {
    // Particles already alive keep the speeds, colours and lifetimes drawn at their birth; the new
    // values shape later births.
    _simulation.getMutableConfig() = config;
    // The assignment above bypasses the capacity check, so this call clamps a negative count to 0
    // and drops particles beyond the new limit.
    _simulation.setMaxParticles(config.maxParticles);
}

void ParticleSystem::setPositionType(ParticleConfig::PositionType type) {
    _simulation.getMutableConfig().positionType = type;
}

void ParticleSystem::setDuration(float seconds) {
    // Any negative value becomes the exact constant the simulation tests for.
    _simulation.getMutableConfig().duration = seconds < 0.0f ? ParticleConfig::kInfiniteDuration : seconds;
}

void ParticleSystem::setEmissionRate(float perSecond) {
    // kAllAtOnce is infinity and passes through the clamp unchanged, so it can be set here too.
    _simulation.getMutableConfig().emissionRate = std::max(0.0f, perSecond);
}

void ParticleSystem::setTotalParticles(int count) {
    _simulation.setMaxParticles(count);
}

void ParticleSystem::setTexture(Texture2D* texture) {
    _texture = texture;
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc) {
    _simulation.getMutableConfig().blendFunc = blendFunc;
}

// --- time ---------------------------------------------------------------------------------------

Vec2 ParticleSystem::emitterPosition() const {
    // The result is stored as startPos in each newborn particle. Each case has to match the
    // conversion in buildQuads, or particles would appear away from where they were born.
    switch (getConfig().positionType) {
        case ParticleConfig::PositionType::Free:
            // A world point does not change when the emitter or its parents move, which leaves a
            // trail behind a moving emitter.
            return convertToWorldSpace(Vec2::zero());
        case ParticleConfig::PositionType::Relative:
            // A point in the parent's space: particles follow the parent but not the emitter's own
            // movement.
            return getNodeToParentTransform().transformPoint(Vec2::zero());
        case ParticleConfig::PositionType::Grouped:
            // Grouped particles need no birth point, as their positions stay relative to the
            // emitter.
            break;
    }
    return Vec2::zero();
}

void ParticleSystem::update(float dt) {
    _simulation.update(dt, emitterPosition());
    // An inactive emitter may still have particles fading out, so both conditions must hold before
    // it is removed. With an infinite duration that takes a call to stopSystem().
    if (_autoRemoveOnFinish && !_simulation.isActive() && _simulation.getParticleCount() == 0 && getParent()) {
        unscheduleUpdate();
        // Last statement: the parent may hold the only reference.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Updates run only between onEnter and onExit, so an emitter off stage freezes and resumes
    // with its particles intact.
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// --- drawing ------------------------------------------------------------------------------------

void ParticleSystem::buildQuads(const Mat4& modelView, V3F_C4B_T2F_Quad* out) {
    // The caller must provide room in out for one quad per live particle; draw() allocates exactly
    // that many.
    const std::vector<Particle>& particles = _simulation.getParticles();
    const ParticleConfig& config = getConfig();
    const bool premultiply = _texture && _texture->hasPremultipliedAlpha();

    // Where each particle's birth point is now, in node space.
    Mat4 toNode;
    bool transformBirth = false;
    if (config.positionType == ParticleConfig::PositionType::Free) {
        // Drawing multiplies by modelView again, so its inverse cancels the emitter's later
        // movement. If an unrotated, unscaled emitter moved from x = 100 to 130, a birth point at
        // 100 becomes -30 in node space.
        toNode = modelView.inverse();
        transformBirth = true;
    } else if (config.positionType == ParticleConfig::PositionType::Relative) {
        // Undoes only the node's own transform, the counterpart of the parent-space point that
        // emitterPosition records for this type.
        toNode = getParentToNodeTransform();
        transformBirth = true;
    }

    const float opacity = static_cast<float>(_displayedOpacity) / 255.0f;
    const Color4F tint(_displayedColor, 1.0f);
    for (size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        Vec2 centre = p.pos;
        if (transformBirth) centre += toNode.transformPoint(p.startPos);

        const float a = clampValue(p.color.a, 0.0f, 1.0f) * opacity;
        // A premultiplied texture needs vertex colours scaled by alpha as well: full red at alpha
        // 0.5 is written as 0.5. Otherwise k is 1 and the blend function applies the alpha.
        const float k = premultiply ? a : 1.0f;
        Color4B color(Color4F(clampValue(p.color.r, 0.0f, 1.0f) * tint.r * k,
                              clampValue(p.color.g, 0.0f, 1.0f) * tint.g * k,
                              clampValue(p.color.b, 0.0f, 1.0f) * tint.b * k, a));

        const float half = p.size * 0.5f;
        // The negative sign turns clockwise picture degrees into the counter-clockwise angle that
        // the corner formula expects.
        const float r = -degreesToRadians(p.rotation);
        const float cr = std::cos(r), sr = std::sin(r);
        auto corner = [&](float x, float y) {
            return Vec3(x * cr - y * sr + centre.x, x * sr + y * cr + centre.y, 0.0f);
        };
        V3F_C4B_T2F_Quad& q = out[i];
        // Texture v runs downwards, so the top corners take 0 and the bottom corners 1; the whole
        // texture covers each particle.
        q.tl = {corner(-half, half), color, Tex2F(0, 0)};
        q.bl = {corner(-half, -half), color, Tex2F(0, 1)};
        q.tr = {corner(half, half), color, Tex2F(1, 0)};
        q.br = {corner(half, -half), color, Tex2F(1, 1)};
    }
}

void ParticleSystem::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    // Returning early avoids allocating an empty batch and reading a missing texture below.
    if (!_texture || _simulation.getParticleCount() == 0) return;
    // Built straight into the renderer's frame storage, in node space.
    const int count = static_cast<int>(_simulation.getParticles().size());
    V3F_C4B_T2F_Quad* quads = renderer->allocateQuads(count);
    buildQuads(transform, quads);
    BlendFunc blendFunc = getConfig().blendFunc;
    // The colours already contain the alpha here, so a source factor of kSrcAlpha would apply it
    // twice and darken the edges. Other source factors are left as configured.
    if (_texture->hasPremultipliedAlpha() && blendFunc.src == blend::kSrcAlpha) {
        blendFunc.src = blend::kOne;
    }
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::kPositionTextureColorWorld);
    QuadCommand* command = renderer->allocateQuadCommand();
    // All particles go out in one command and share one texture, blend function and transform. The
    // quads are in node space, so the transform passed here must be the one given to buildQuads.
    command->init(_globalZOrder, _texture->getName(), state, blendFunc, quads, count, transform);
    renderer->addCommand(command);
}

}  // namespace engine
