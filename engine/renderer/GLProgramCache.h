#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgram.h"

namespace engine {

// Programs by name, each compiled once. The standard programs are built on first access
// (a GL context must be current). Main (GL) thread only.
class GLProgramCache {
public:
    // Standard program names.
    static constexpr const char* kPositionTextureColor = "engine.position_texture_color";
    // World-space variant: what batched sprites, quads and triangles use.
    static constexpr const char* kPositionTextureColorWorld = "engine.position_texture_color_world";
    static constexpr const char* kPositionTextureColorAlphaTest = "engine.position_texture_color_alpha_test";
    static constexpr const char* kPositionTextureColorGray = "engine.position_texture_color_gray";
    static constexpr const char* kPositionColor = "engine.position_color";
    static constexpr const char* kPositionColorWorld = "engine.position_color_world";
    static constexpr const char* kLabelNormal = "engine.label_normal";
    static constexpr const char* kLabelOutline = "engine.label_outline";

    static GLProgramCache* getInstance();
    // Releases every program (and the shared program states); the next getInstance() starts
    // over. Call before the GL context goes away.
    static void destroyInstance();

    // The program of that name, or nullptr (no log: absence is an answer).
    GLProgram* getGLProgram(const std::string& name);
    // Stores (retains) `program` under `name`, replacing an earlier one. Null is ignored.
    void addGLProgram(GLProgram* program, const std::string& name);
    // Builds from sources and stores; the cached program when `name` exists already.
    // nullptr (and a log line) when it does not compile.
    GLProgram* addGLProgram(const std::string& name, const std::string& vertexSource,
                            const std::string& fragmentSource);
    size_t size() const { return _programs.size(); }

private:
    GLProgramCache() = default;
    void loadDefaultPrograms();

    std::unordered_map<std::string, RefPtr<GLProgram>> _programs;
    bool _defaultsLoaded = false;
};

}  // namespace engine
