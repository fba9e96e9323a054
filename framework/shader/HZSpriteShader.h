#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/Texture2D.h"
#include "framework/shader/HZSpriteBlendEquation.h"

namespace engine {
class GLProgram;
class GLProgramState;
}  // namespace engine

// A sprite drawn through a fragment program of its own (the effect kinds below supply its
// source and name), optionally with a second texture, the mask, sampled at the same texture
// coordinates as the sprite's own ("u_mask"). It keeps the blend-equation modes of its base.
//
// Programs: the process-wide cache of the framework's effect programs lives here too. Each
// program is compiled once, kept (retained) for the rest of the process and shared by every
// node that draws with it; entries are never removed, so a program handed out stays valid.
// Every node has a program state of its own, so its parameters never leak into another node.
//
// Drawing: each frame the node queues its parameter command at its global z order, then its
// quad. The command writes the mask and the effect's parameters into the node's program state
// and applies it (uniform upload), so the quad right after it draws with them.
//
// Main (GL) thread only; a GL context must be current when a program is first built.
class HZSpriteShader : public HZSpriteBlendEquation {
public:
    // The cached program for `name`; when there is none, builds one from the engine's
    // world-space position-texture-colour vertex stage and `fragmentSource` (attributes bound
    // position → 0, colour → 1, texture coordinate → 2; standard uniforms looked up), stores it
    // under `name` and returns it. nullptr with a log line when it does not compile or link;
    // nothing is stored then, so a later call tries again.
    static engine::GLProgram* addShader(const std::string& name, const std::string& fragmentSource);
    // The cached program, or nullptr.
    static engine::GLProgram* getShader(const std::string& name);

    // Retains the new texture and releases the old one (null: no mask).
    void setMaskTexture(engine::Texture2D* texture) { _maskTexture = texture; }
    engine::Texture2D* getMaskTexture() const { return _maskTexture.get(); }
    // Location of "u_mask" in the program; -1 when the program has none.
    int getMaskUniform() const { return _maskUniform; }

    // --- operations added (slot order) ----------------------------------------------------------
    virtual std::string getShaderFrag() const = 0;
    virtual std::string getShaderName() const = 0;
    virtual void onInit() {}
    // Writes the effect's own parameters into `state`; nothing here.
    virtual void onDrawBindParameters(engine::GLProgramState* state) {}
    // Runs once the program is the node's (uniform look-ups); nothing here.
    virtual void onInitShaderEnded() {}
    // The parameter command's work: the mask (when set and used), the effect's parameters,
    // then the state applied with `transform`.
    virtual void onDraw(const engine::Mat4& transform, uint32_t flags);

    // --- engine sprite ------------------------------------------------------------------------------
    // Every creation path ends here: the ordinary set-up, then the effect's program (false
    // when it cannot be built).
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    using HZSprite::initWithTexture;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

protected:
    HZSpriteShader();
    ~HZSpriteShader() override;

    engine::RefPtr<engine::Texture2D> _maskTexture;
    int _maskUniform = -1;
    engine::CustomCommand _parameterCommand;

private:
    // What the parameter command needs when it runs (it runs after draw() returned).
    engine::Renderer* _parameterRenderer = nullptr;
    engine::Mat4 _parameterTransform;
    uint32_t _parameterFlags = 0;
};
