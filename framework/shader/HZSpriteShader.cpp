#include "framework/shader/HZSpriteShader.h"

#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Shaders.h"

namespace {

using ProgramMap = std::unordered_map<std::string, engine::RefPtr<engine::GLProgram>>;

// Never destroyed: the programs must outlive every node, and deleting GL objects after the
// context is gone at process exit is not safe.
ProgramMap& programs() {
    static ProgramMap* map = new ProgramMap();
    return *map;
}

}  // namespace

engine::GLProgram* HZSpriteShader::addShader(const std::string& name, const std::string& fragmentSource) {
    if (engine::GLProgram* existing = getShader(name)) return existing;
    engine::GLProgram* program =
        engine::GLProgram::createWithSources(engine::shaders::kPositionTextureColorWorldVert, fragmentSource);
    if (!program) return nullptr;
    programs().emplace(name, program);
    return program;
}

engine::GLProgram* HZSpriteShader::getShader(const std::string& name) {
    ProgramMap& map = programs();
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second.get();
}
