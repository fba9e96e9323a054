/*
 * Gives a sprite its own fragment program and queues the upload of its parameters ahead of its
 * quad. initWithTexture() takes the program from the process-wide cache, building it on first use,
 * and gives the node a program state. Each draw() saves its arguments and queues a command; when
 * the renderer runs that command, onDraw() fills the state and applies it.
 */
#include "framework/shader/HZSpriteShader.h"

#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Shaders.h"

namespace {

constexpr const char* kTag = "HZSpriteShader";

using ProgramMap = std::unordered_map<std::string, engine::RefPtr<engine::GLProgram>>;

// Never destroyed: the programs must outlive every node, and deleting GL objects after the
// context is gone at process exit is not safe.
ProgramMap& programs() {
    static ProgramMap* map = new ProgramMap();
    return *map;
}

}  // namespace

engine::GLProgram* HZSpriteShader::addShader(const std::string& name, const std::string& fragmentSource) {
    // The name alone is the key: on a hit fragmentSource is ignored, so two effects sharing a name
    // would both draw with the first one's program.
    if (engine::GLProgram* existing = getShader(name)) return existing;
    engine::GLProgram* program =
        engine::GLProgram::createWithSources(engine::shaders::kPositionTextureColorWorldVert, fragmentSource);
    if (!program) {
        // Not stored: a failure must not stand for the program for the rest of the process.
        ENGINE_LOGE(kTag, "program \"%s\" could not be built; not cached", name.c_str());
        return nullptr;
    }
    programs().emplace(name, program);
    return program;
}

engine::GLProgram* HZSpriteShader::getShader(const std::string& name) {
    ProgramMap& map = programs();
    // find() rather than operator[]: a miss must not leave a null entry, which the emplace in
    // addShader() would not replace.
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second.get();
}

HZSpriteShader::HZSpriteShader() {
    _parameterCommand.func = [this] { onDraw(_parameterTransform, _parameterFlags); };
}

HZSpriteShader::~HZSpriteShader() = default;

bool HZSpriteShader::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    if (!HZSprite::initWithTexture(texture, rect, rotated)) return false;
    // Runs before the name and source are asked for, and again on each re-initialisation.
    onInit();
    engine::GLProgram* program = addShader(getShaderName(), getShaderFrag());
    if (!program) return false;
    _maskUniform = program->getUniformLocation("u_mask");
    // A state of its own (kept across re-initialisation by a texture reload): the parameters
    // are this node's.
    engine::GLProgramState* state = getGLProgramState();
    // A new state is made in three cases: there is none, it belongs to another program, or it is
    // the one getOrCreateWithGLProgram() returns for this program, which other nodes may hold too.
    if (!state || state->getGLProgram() != program || state == engine::GLProgramState::getOrCreateWithGLProgram(program))
        setGLProgramState(engine::GLProgramState::create(program));
    onInitShaderEnded();
    return true;
}

void HZSpriteShader::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    _parameterRenderer = renderer;
    _parameterTransform = transform;
    _parameterFlags = flags;
    _parameterCommand.init(_globalZOrder);
    renderer->addCommand(&_parameterCommand);
    // Queued after the parameter command at the same z order; the other way round, the quad would
    // draw before its parameters were applied.
    HZSpriteBlendEquation::draw(renderer, transform, flags);
}

void HZSpriteShader::onDraw(const engine::Mat4& transform, uint32_t flags) {
    engine::GLProgramState* state = getGLProgramState();
    if (!state) return;
    if (_maskTexture && _maskUniform != -1) state->setUniformTexture("u_mask", _maskTexture.get());
    onDrawBindParameters(state);
    // The renderer is null until the first draw(), so an earlier direct call sets uniforms without
    // applying them.
    if (_parameterRenderer) state->apply(_parameterRenderer->getProjection(), transform);
}
