/*
 * Keeps a list of uniform values beside a program and replays it into GL when the state is
 * applied. Setters look up the uniform's location, find or append the entry for that location,
 * overwrite it and mark the hash stale; nothing reaches GL until apply() or applyWorldSpace()
 * makes the program current and walks the list. Texture entries hold a manually counted reference,
 * so code that copies, replaces or drops an entry must retain or release to match. A process-wide
 * map keeps one shared state per program until purgeSharedStates() empties it.
 */
#include "engine/renderer/GLProgramState.h"

#include <cstring>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

constexpr const char* kTag = "GLProgramState";

// A function-local static, so the map is built on first use. The raw pointer key stays valid
// because the state stored beside it holds the program in a RefPtr.
std::unordered_map<GLProgram*, RefPtr<GLProgramState>>& sharedStates() {
    static std::unordered_map<GLProgram*, RefPtr<GLProgramState>> states;
    return states;
}

// Word order matters: mixing a then b gives a different result from b then a. The multiplication
// wraps modulo 2^32, which is well defined for unsigned values.
uint32_t mix(uint32_t h, uint32_t v) {
    // FNV-1a over 32-bit words: cheap and good enough to tell states apart before equals().
    h ^= v;
    return h * 16777619u;
}

// Copies the bit pattern without breaking aliasing rules. Since bits and not values are hashed,
// 0.0f and -0.0f give different hashes, and equals() then reports the states as different.
uint32_t floatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

}  // namespace

GLProgramState* GLProgramState::create(GLProgram* program) {
    if (!program) {
        ENGINE_LOGW(kTag, "create: no program");
        return nullptr;
    }
    auto* state = new GLProgramState();
    state->_program = program;
    state->autorelease();
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program) return nullptr;
    auto& states = sharedStates();
    auto it = states.find(program);
    if (it != states.end()) return it->second.get();
    auto* state = new GLProgramState();
    state->_program = program;
    // adopt() takes over the reference that new created, so no release is needed here and the
    // caller gets a borrowed pointer.
    states.emplace(program, RefPtr<GLProgramState>::adopt(state));  // the registry's reference
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(name);
    if (!program) {
        ENGINE_LOGW(kTag, "no program named \"%s\"", name.c_str());
        return nullptr;
    }
    return getOrCreateWithGLProgram(program);
}

void GLProgramState::purgeSharedStates() {
    // Empties the registry before any state is destroyed, so destructors that run from
    // states.clear() find no half-cleared map. The clear() on the moved-from map is needed because
    // a move leaves its contents unspecified.
    auto states = std::move(sharedStates());
    sharedStates().clear();
    states.clear();
}

GLProgramState::~GLProgramState() {
    // Value has no destructor of its own, so the references taken in setTextureValue() and clone()
    // are given back here.
    for (Value& v : _values) {
        if (v.texture) v.texture->release();
    }
}

GLProgramState* GLProgramState::clone() const {
    auto* copy = new GLProgramState();
    copy->_program = _program;
    copy->_values = _values;
    // Copying the vector copied bare texture pointers; without a retain for each, both destructors
    // would release the same reference.
    for (Value& v : copy->_values) {
        if (v.texture) v.texture->retain();
    }
    // Carried over so that a sampler first set on the copy does not get a unit that a copied entry
    // already uses. The hash is not copied: the new state starts dirty and computes its own.
    copy->_nextTextureUnit = _nextTextureUnit;
    copy->autorelease();
    return copy;
}

// Finds the entry by location or appends one, and sets its kind. The pointer leads into _values,
// so it is good only until the next entry is appended. The caller fills in the value and calls
// touch().
GLProgramState::Value* GLProgramState::valueFor(const std::string& name, Kind kind) {
    int32_t location = _program->getUniformLocation(name);
    if (location < 0) {
        ENGINE_LOGW(kTag, "program has no active uniform \"%s\"", name.c_str());
        return nullptr;
    }
    for (Value& v : _values) {
        if (v.location == location) {
            // An entry that stops being a texture must drop its reference now, since the setters
            // for other kinds never look at the texture field.
            if (v.kind != kind && v.kind == Kind::Texture && v.texture) {
                v.texture->release();
                v.texture = nullptr;
            }
            v.kind = kind;
            return &v;
        }
    }
    Value v;
    v.location = location;
    v.kind = kind;
    _values.push_back(v);
    return &_values.back();
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
    if (Value* v = valueFor(name, Kind::Int)) {
        v->intValue = value;
        touch();
    }
}

void GLProgramState::setUniformFloat(const std::string& name, float value) {
    // Pointing at the parameter is fine because the values are copied before the call returns.
    setUniformFloatv(name, &value, 1);
}

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    if (Value* v = valueFor(name, Kind::FloatVec)) {
        v->components = 2;
        v->count = 1;
        v->floats.assign({value.x, value.y});
        touch();
    }
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    if (Value* v = valueFor(name, Kind::FloatVec)) {
        v->components = 3;
        v->count = 1;
        v->floats.assign({value.x, value.y, value.z});
        touch();
    }
}

void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    if (Value* v = valueFor(name, Kind::FloatVec)) {
        v->components = 4;
        v->count = 1;
        v->floats.assign({x, y, z, w});
        touch();
    }
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
    if (Value* v = valueFor(name, Kind::Mat4)) {
        // All 16 floats are copied in the order Mat4 stores them and uploaded in that order as one
        // matrix.
        v->floats.assign(value.m, value.m + 16);
        v->count = 1;
        touch();
    }
}

void GLProgramState::setUniformFloatv(const std::string& name, const float* values, int count) {
    // Null or an empty range leaves the earlier value and the hash untouched.
    if (!values || count <= 0) return;
    if (Value* v = valueFor(name, Kind::Float)) {
        v->components = 1;
        v->count = count;
        v->floats.assign(values, values + count);
        touch();
    }
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    setTextureValue(name, texture, texture ? texture->getName() : 0);
}

void GLProgramState::setUniformTexture(const std::string& name, uint32_t textureName) {
    // A bare name carries no reference, so whoever made the GL texture must keep it alive while
    // this state can still be applied.
    setTextureValue(name, nullptr, textureName);
}

void GLProgramState::setTextureValue(const std::string& name, Texture2D* texture, uint32_t textureName) {
    // Must be worked out before valueFor(), which creates the entry or turns it into a texture and
    // so would make every sampler look already known.
    bool existed = false;
    int32_t location = _program->getUniformLocation(name);
    for (const Value& v : _values) existed = existed || (v.location == location && v.kind == Kind::Texture);
    Value* v = valueFor(name, Kind::Texture);
    if (!v) return;
    if (!existed) {
        // Units are handed out from 1 upwards; with kMaxTextureUnits at 8 that leaves units 1 to
        // 7, so seven samplers per state.
        if (_nextTextureUnit >= GLStateCache::kMaxTextureUnits) {
            ENGINE_LOGW(kTag, "no free texture unit for \"%s\"", name.c_str());
            return;
        }
        v->textureUnit = _nextTextureUnit++;
    }
    // Retain comes before release so that setting the same texture again cannot drop its last
    // reference in between.
    if (texture) texture->retain();
    if (v->texture) v->texture->release();
    v->texture = texture;
    v->textureName = textureName;
    touch();
}

void GLProgramState::apply(const Mat4& projection, const Mat4& modelView) {
    // glUniform calls act on the current program, so use() has to come first. Stored values go
    // last and therefore win over a standard uniform at the same location.
    _program->use();
    _program->setUniformsForBuiltins(projection, modelView);
    applyUniforms();
}

void GLProgramState::applyWorldSpace(const Mat4& projection) {
    _program->use();
    _program->setUniformsForWorldSpace(projection);
    applyUniforms();
}

// Expects the program to be current already, as both apply functions ensure; called alone it would
// write into whichever program is in use.
void GLProgramState::applyUniforms() {
    GLProgram* p = _program.get();
    for (const Value& v : _values) {
        switch (v.kind) {
            case Kind::Int:
                p->setUniform1i(v.location, v.intValue);
                break;
            case Kind::Float:
            case Kind::FloatVec:
                p->setUniformfv(v.location, v.floats.data(), v.components, v.count);
                break;
            case Kind::Mat4:
                p->setUniformMatrix4fv(v.location, v.floats.data(), v.count);
                break;
            case Kind::Texture:
                // The name is asked of the texture object at each upload; textureName counts only
                // for entries set with a bare name. The sampler uniform itself receives the unit
                // index, not the texture name.
                GLStateCache::bindTexture2D(v.textureUnit, v.texture ? v.texture->getName() : v.textureName);
                p->setUniform1i(v.location, v.textureUnit);
                break;
        }
    }
}

bool GLProgramState::equals(const GLProgramState& other) const {
    if (this == &other) return true;
    if (_program != other._program || _values.size() != other._values.size()) return false;
    // A cheap rejection before the full comparison. Equal hashes prove nothing, because collisions
    // happen and components, count and textureUnit are not part of the hash.
    if (hash() != other.hash()) return false;
    // Entries are compared by position, in the order the uniforms were first set, so the same
    // values set in another order count as different.
    for (size_t i = 0; i < _values.size(); ++i) {
        const Value& a = _values[i];
        const Value& b = other._values[i];
        uint32_t texA = a.texture ? a.texture->getName() : a.textureName;
        uint32_t texB = b.texture ? b.texture->getName() : b.textureName;
        if (a.location != b.location || a.kind != b.kind || a.components != b.components || a.count != b.count ||
            a.intValue != b.intValue || a.textureUnit != b.textureUnit || texA != texB || a.floats != b.floats) {
            return false;
        }
    }
    return true;
}

uint32_t GLProgramState::hash() const {
    // Returns the remembered value until a setter calls touch(), so comparing unchanged states
    // costs no walk over the values.
    if (!_hashDirty) return _hash;
    uint32_t h = 2166136261u;
    h = mix(h, _program ? _program->getProgram() : 0);
    for (const Value& v : _values) {
        h = mix(h, static_cast<uint32_t>(v.location));
        h = mix(h, static_cast<uint32_t>(v.kind));
        h = mix(h, static_cast<uint32_t>(v.intValue));
        h = mix(h, v.texture ? v.texture->getName() : v.textureName);
        for (float f : v.floats) h = mix(h, floatBits(f));
    }
    _hash = h;
    _hashDirty = false;
    return h;
}

}  // namespace engine
