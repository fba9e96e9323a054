#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"

namespace engine {

// A linked GLSL ES 1.00 program with the engine's standard names.
//
// Attributes are bound before linking: a_position → 0, a_color → 1, a_texCoord → 2. The
// standard uniforms are looked up once after linking (-1 when the program lacks them):
//   u_PMatrix    projection                       mat4
//   u_MVMatrix   model-view (node → world)        mat4
//   u_MVPMatrix  projection · model-view          mat4
//   u_texture    sampler on unit 0; u_texture1 … u_texture3 on units 1 … 3
//   u_time       seconds of engine clock time     float (set only when the program uses it)
//   u_alphaValue alpha-test threshold             float
// The standard vertex programs pass v_fragmentColor (vec4) and v_texCoord (vec2) to the
// fragment stage. A fragment source without a precision statement gets "mediump float".
//
// Uniform uploads go through setUniform…(), which remember the last value per location and
// skip uploads of an unchanged value. Main (GL) thread only.
class GLProgram : public Ref {
public:
    enum Attribute : uint32_t { kAttribPosition = 0, kAttribColor = 1, kAttribTexCoord = 2 };
    static constexpr uint32_t kAttribMaskPosColorTex =
        (1u << kAttribPosition) | (1u << kAttribColor) | (1u << kAttribTexCoord);

    enum BuiltinUniform {
        kUniformPMatrix,
        kUniformMVMatrix,
        kUniformMVPMatrix,
        kUniformSampler0,
        kUniformSampler1,
        kUniformSampler2,
        kUniformSampler3,
        kUniformTime,
        kUniformAlphaValue,
        kUniformCount
    };

    static constexpr const char* kAttributeNamePosition = "a_position";
    static constexpr const char* kAttributeNameColor = "a_color";
    static constexpr const char* kAttributeNameTexCoord = "a_texCoord";

    // Compiles and links; autoreleased, nullptr on failure (one log line with the info log).
    static GLProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource);

    uint32_t getProgram() const { return _program; }
    void use() const;

    int32_t getUniformLocation(const std::string& name) const;
    int32_t getBuiltinLocation(BuiltinUniform uniform) const { return _builtins[uniform]; }
    int32_t getAttribLocation(const std::string& name) const;

    // Sets u_PMatrix, u_MVMatrix, u_MVPMatrix and u_time for the next draw (those it has).
    void setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView);
    // Same with an identity model-view: for geometry already in world space.
    void setUniformsForWorldSpace(const Mat4& projection);

    // Upload unless the location already holds that value. Negative locations are ignored.
    void setUniform1i(int32_t location, int value);
    void setUniform1f(int32_t location, float value);
    void setUniform2f(int32_t location, float x, float y);
    void setUniform3f(int32_t location, float x, float y, float z);
    void setUniform4f(int32_t location, float x, float y, float z, float w);
    void setUniformfv(int32_t location, const float* values, int components, int count);
    void setUniformMatrix4fv(int32_t location, const float* matrix, int count);

    // Compiler and linker messages of the last build (also written to the log on failure).
    const std::string& getInfoLog() const { return _infoLog; }

private:
    GLProgram() = default;
    ~GLProgram() override;
    bool init(const std::string& vertexSource, const std::string& fragmentSource);
    // True when `bytes` differ from the cached value at `location` (and caches them).
    bool updateCache(int32_t location, const void* bytes, size_t size);

    uint32_t _program = 0;
    int32_t _builtins[kUniformCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    mutable std::unordered_map<std::string, int32_t> _locationByName;
    std::unordered_map<int32_t, std::vector<uint8_t>> _uniformCache;
    std::string _infoLog;
};

}  // namespace engine
