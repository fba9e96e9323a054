#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"
#include "engine/renderer/GLProgram.h"

namespace engine {

class Texture2D;

// A program together with the values of its own (non-standard) uniforms.
//
// apply…() makes the program current, sets the standard matrices and uploads every stored
// value; the renderer calls it once per batch. Two states with the same program and the same
// values are equal() and hash() alike, so their geometry can share a draw call. Textures set
// here are bound to units 1 and up (unit 0 is the command's own texture) and retained.
//
// getOrCreateWithGLProgram…() hand out one shared state per program: changing its values
// changes them for every node that uses it, so nodes that need values of their own create()
// their own state. Main (GL) thread only.
class GLProgramState : public Ref {
public:
    // Autoreleased; nullptr when `program` is null.
    static GLProgramState* create(GLProgram* program);
    // The shared state of a program (owned by the state registry; not autoreleased, no
    // retain needed while the program lives in GLProgramCache). nullptr for a null program.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // The shared state of a program of GLProgramCache; nullptr when there is no such program.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    // Drops the shared states (with the program cache's purge).
    static void purgeSharedStates();

    // Autoreleased copy with the same program and values.
    GLProgramState* clone() const;

    GLProgram* getGLProgram() const { return _program.get(); }

    // Ignored with a log line when the program has no uniform of that name.
    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformMat4(const std::string& name, const Mat4& value);
    void setUniformFloatv(const std::string& name, const float* values, int count);
    // Binds the texture (retained) to the sampler; each sampler name keeps its unit.
    void setUniformTexture(const std::string& name, Texture2D* texture);
    // Same with a bare GL texture name (not owned).
    void setUniformTexture(const std::string& name, uint32_t textureName);

    // Program current, u_PMatrix/u_MVMatrix/u_MVPMatrix/u_time set, stored values uploaded,
    // stored textures bound.
    void apply(const Mat4& projection, const Mat4& modelView);
    void applyWorldSpace(const Mat4& projection);
    void applyUniforms();

    bool equals(const GLProgramState& other) const;
    // Depends on the program and every stored value; recomputed lazily after a change.
    uint32_t hash() const;
    size_t getUniformCount() const { return _values.size(); }

private:
    GLProgramState() = default;
    ~GLProgramState() override;

    enum class Kind : uint8_t { Int, Float, FloatVec, Mat4, Texture };
    struct Value {
        int32_t location = -1;
        Kind kind = Kind::Float;
        int components = 1;  // per element, for FloatVec
        int count = 1;       // elements
        int textureUnit = 0;
        uint32_t textureName = 0;
        Texture2D* texture = nullptr;  // retained when set
        std::vector<float> floats;
        int intValue = 0;
    };
    Value* valueFor(const std::string& name, Kind kind);
    void setTextureValue(const std::string& name, Texture2D* texture, uint32_t textureName);
    void touch() { _hashDirty = true; }

    RefPtr<GLProgram> _program;
    std::vector<Value> _values;
    int _nextTextureUnit = 1;
    mutable uint32_t _hash = 0;
    mutable bool _hashDirty = true;
};

}  // namespace engine
