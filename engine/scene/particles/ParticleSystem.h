#pragma once

#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/particles/ParticleSimulation.h"

namespace engine {

class Texture2D;

// A particle emitter node: a ParticleSimulation stepped by the node's per-frame update while
// it is running, drawn as one quad list with one texture and blend function.
//
// Position types: Free particles stay where they were born in the world when the emitter
// moves; Relative ones stay put in the emitter's parent; Grouped ones move with the emitter.
// With a premultiplied texture the vertex colours are premultiplied too, and a source factor
// of SRC_ALPHA becomes ONE so the file's blending reads the same.
//
// With auto-remove on, the node removes itself from its parent (with cleanup) once the
// emission has ended and the last particle has died.
class ParticleSystem : public Node {
public:
    // Autoreleased; nullptr with one log line when the file is missing, is not a particle
    // property list, or its texture cannot be loaded from "textureFileName" (beside the file
    // or through the search paths) nor from "textureImageData". The plist's source position
    // becomes the node's position.
    static ParticleSystem* create(const std::string& plistFile);
    // Autoreleased; from parameters and a texture (which may be null: nothing is drawn).
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);

    // Stops emitting; live particles age out.
    void stopSystem();
    // Kills every particle and emits again from the start of the duration.
    void resetSystem();
    bool isActive() const { return _simulation.isActive(); }
    int getParticleCount() const { return _simulation.getParticleCount(); }
    const ParticleSimulation& getSimulation() const { return _simulation; }
    bool isFull() const { return _simulation.isFull(); }
    const std::vector<Particle>& getParticles() const { return _simulation.getParticles(); }

    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    const ParticleConfig& getConfig() const { return _simulation.getConfig(); }
    // Live particles keep what they were born with.
    void setConfig(const ParticleConfig& config);
    void setPositionType(ParticleConfig::PositionType type);
    ParticleConfig::PositionType getPositionType() const { return getConfig().positionType; }
    void setDuration(float seconds);
    float getDuration() const { return getConfig().duration; }
    void setEmissionRate(float perSecond);
    float getEmissionRate() const { return getConfig().emissionRate; }
    void setTotalParticles(int count);
    int getTotalParticles() const { return getConfig().maxParticles; }

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    // As given; drawing adapts it to premultiplied textures (see above).
    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return getConfig().blendFunc; }
    // The file this system came from ("" when made from a config).
    const std::string& getPlistFile() const { return _plistFile; }

    // One simulation step; the scheduler calls it every frame while the node runs.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    explicit ParticleSystem(const ParticleConfig& config);
    ~ParticleSystem() override;

private:
    Vec2 emitterPosition() const;
    // One quad per particle into `out`, in node space; `modelView` is the node-to-world
    // transform the quads are drawn with.
    void buildQuads(const Mat4& modelView, V3F_C4B_T2F_Quad* out);

    ParticleSimulation _simulation;
    RefPtr<Texture2D> _texture;
    std::string _plistFile;
    bool _autoRemoveOnFinish = false;
};

}  // namespace engine
