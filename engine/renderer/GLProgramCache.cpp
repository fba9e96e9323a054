/*
 * Keeps GL programs by name in one process-wide cache and fills it with the engine's standard
 * programs on first access. That first access compiles shaders, so a GL context must be current by
 * then. Lookups return what is stored, while the two ways of adding differ on a name already
 * taken: one replaces the entry, the other keeps it.
 */
#include "engine/renderer/GLProgramCache.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Shaders.h"

namespace engine {

namespace {
GLProgramCache* g_instance = nullptr;
}

GLProgramCache* GLProgramCache::getInstance() {
    if (!g_instance) g_instance = new GLProgramCache();
    if (!g_instance->_defaultsLoaded) g_instance->loadDefaultPrograms();
    return g_instance;
}

// A later getInstance() starts over with a new cache and compiles the standard programs again.
void GLProgramCache::destroyInstance() {
    GLProgramState::purgeSharedStates();
    delete g_instance;
    g_instance = nullptr;
}

void GLProgramCache::loadDefaultPrograms() {
    // Set before the work, so a standard program that fails to build is logged and left out, not
    // retried on each getInstance().
    _defaultsLoaded = true;
    struct Entry {
        const char* name;
        const char* vert;
        const char* frag;
    };
    const Entry entries[] = {
        {kPositionTextureColor, shaders::kPositionTextureColorVert, shaders::kPositionTextureColorFrag},
        {kPositionTextureColorWorld, shaders::kPositionTextureColorWorldVert, shaders::kPositionTextureColorFrag},
        {kPositionTextureColorAlphaTest, shaders::kPositionTextureColorWorldVert,
         shaders::kPositionTextureColorAlphaTestFrag},
        {kPositionTextureColorGray, shaders::kPositionTextureColorWorldVert, shaders::kPositionTextureColorGrayFrag},
        {kPositionColor, shaders::kPositionColorVert, shaders::kPositionColorFrag},
        {kPositionColorWorld, shaders::kPositionColorWorldVert, shaders::kPositionColorFrag},
        {kLabelNormal, shaders::kPositionTextureColorWorldVert, shaders::kLabelNormalFrag},
        {kLabelOutline, shaders::kPositionTextureColorWorldVert, shaders::kLabelOutlineFrag},
    };
    for (const Entry& e : entries) addGLProgram(e.name, e.vert, e.frag);
}

// Does not build anything; an unknown name gives nullptr.
GLProgram* GLProgramCache::getGLProgram(const std::string& name) {
    auto it = _programs.find(name);
    return it == _programs.end() ? nullptr : it->second.get();
}

// Replaces a program already stored under the name; a null program is ignored and leaves the old
// entry.
void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    if (!program) return;
    _programs[name] = program;
}

GLProgram* GLProgramCache::addGLProgram(const std::string& name, const std::string& vertexSource,
                                        const std::string& fragmentSource) {
    // The name alone decides: an existing program is returned even if the sources passed now are
    // different.
    if (GLProgram* existing = getGLProgram(name)) return existing;
    GLProgram* program = GLProgram::createWithSources(vertexSource, fragmentSource);
    if (!program) {
        ENGINE_LOGE("GLProgramCache", "program \"%s\" not added", name.c_str());
        return nullptr;
    }
    _programs[name] = program;
    return program;
}

}  // namespace engine
