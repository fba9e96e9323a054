/*
 * Builds GL programs from source text and feeds them uniforms while avoiding redundant uploads. A
 * build adds a precision header to the fragment source if needed, tries one or more version lines
 * until both stages compile, links, then looks up the built-in uniforms and points the samplers at
 * their units. Afterwards the setters compare each value with a per-location byte cache and touch
 * GL only on a change, making the program current through GLStateCache first. The cache mirrors
 * what GL holds, so uniforms of these programs must not be set by direct glUniform calls.
 */
#include "engine/renderer/GLProgram.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLCapabilities.h"
#include "engine/renderer/GLStateCache.h"

namespace engine {

namespace {

constexpr const char* kTag = "GLProgram";

// Indexed by GLProgram::BuiltinUniform, so the order here must follow that enum: entry 3,
// u_texture, is kUniformSampler0.
const char* const kBuiltinNames[GLProgram::kUniformCount] = {
    "u_PMatrix",  "u_MVMatrix", "u_MVPMatrix", "u_texture",    "u_texture1",
    "u_texture2", "u_texture3", "u_time",      "u_alphaValue",
};

// GLSL ES requires a default float precision in fragment shaders; sources written for desktop
// habits often lack one. It goes after a #version line, which must stay first.
std::string withFragmentPrecision(const std::string& source) {
    // A plain text search: a precision statement anywhere, even inside an #ifdef, leaves the
    // source untouched.
    if (source.find("precision ") != std::string::npos) return source;
    static const char* kHeader = "precision mediump float;\n";
    size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && source.compare(start, 8, "#version") == 0) {
        size_t lineEnd = source.find('\n', start);
        // The version line is the whole source and lacks a newline, so one is added to keep the
        // header off that line.
        if (lineEnd == std::string::npos) return source + "\n" + kHeader;
        return source.substr(0, lineEnd + 1) + kHeader + source.substr(lineEnd + 1);
    }
    return kHeader + source;
}

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating NUL in the length, so 1 means an empty log. For "error" the length
    // is 6, and the resize below cuts the string back to 5.
    if (length <= 1) return std::string();
    std::string log(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
    return log;
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return std::string();
    std::string log(static_cast<size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
    return log;
}

// Returns the shader object, or 0 after deleting a failed one. Messages are appended to outLog
// with the stage's name even when compilation succeeds, so warnings are kept too.
GLuint compile(GLenum type, const std::string& source, std::string* outLog) {
    GLuint shader = glCreateShader(type);
    if (shader == 0) {
        *outLog = "glCreateShader failed";
        return 0;
    }
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    std::string log = shaderLog(shader);
    if (!log.empty()) *outLog += (type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool startsWithVersion(const std::string& source) {
    const size_t start = source.find_first_not_of(" \t\r\n");
    return start != std::string::npos && source.compare(start, 8, "#version") == 0;
}

// The version lines to try, in order, for sources written in GLSL ES 1.00 without one. An ES
// context takes them as they are. A desktop context reads them as GLSL 1.30 (a compatibility
// context keeps attribute, varying, texture2D and gl_FragColor there, and precision
// qualifiers mean nothing), or, where that is refused, as ES 1.00 itself.
std::vector<std::string> versionLines(const GLCapabilities& caps) {
    // One empty string, not an empty list: init() makes one attempt per entry and needs at least
    // one.
    if (!caps.desktop) return {std::string()};
    std::vector<std::string> lines;
    if (caps.glsl130) lines.emplace_back("#version 130\n");
    lines.emplace_back("#version 100\n");
    return lines;
}

}  // namespace

GLProgram* GLProgram::createWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    auto* program = new GLProgram();
    if (!program->init(vertexSource, fragmentSource)) {
        // The log is read before release(), because _infoLog belongs to the object being let go.
        ENGINE_LOGE(kTag, "program build failed: %s", program->_infoLog.c_str());
        program->release();
        return nullptr;
    }
    program->autorelease();
    return program;
}

GLProgram::~GLProgram() {
    GLStateCache::deleteProgram(_program);
}

// Leaves _program at 0 on every failure and deletes the GL objects it made, so the destructor has
// no half-built program to deal with.
bool GLProgram::init(const std::string& vertexSource, const std::string& fragmentSource) {
    const std::string fragment = withFragmentPrecision(fragmentSource);
    std::vector<std::string> versions{std::string()};
    // A #version in either source turns the added lines off for both, leaving a single attempt
    // with the texts as they are. The check on the fragment still works after the precision header
    // went in, because that header is placed below a version line.
    if (!startsWithVersion(vertexSource) && !startsWithVersion(fragment)) versions = versionLines(GLCapabilities::query());
    GLuint vs = 0, fs = 0;
    // Both stages get the same version line, as they must agree to link. On a desktop context with
    // GLSL 1.30, a fragment that fails under 130 discards the compiled vertex shader as well, and
    // both are compiled again under 100.
    for (const std::string& version : versions) {
        // Messages of a refused version are dropped, so the log describes the last attempt only.
        _infoLog.clear();
        vs = compile(GL_VERTEX_SHADER, version + vertexSource, &_infoLog);
        fs = vs ? compile(GL_FRAGMENT_SHADER, version + fragment, &_infoLog) : 0;
        if (vs && fs) break;
        if (vs) glDeleteShader(vs);
        vs = fs = 0;
    }
    if (!vs || !fs) {
        if (_infoLog.empty()) _infoLog = "shader compilation failed";
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kAttribPosition, kAttributeNamePosition);
    glBindAttribLocation(program, kAttribColor, kAttributeNameColor);
    glBindAttribLocation(program, kAttribTexCoord, kAttributeNameTexCoord);
    glLinkProgram(program);
    // The program keeps the compiled stages; the shader objects are not needed any more.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    std::string log = programLog(program);
    if (!log.empty()) _infoLog += "link: " + log;
    if (ok != GL_TRUE) {
        glDeleteProgram(program);
        if (_infoLog.empty()) _infoLog = "link failed";
        return false;
    }
    // Stored only after a successful link; uniform locations exist from this point on.
    _program = program;
    for (int i = 0; i < kUniformCount; ++i) {
        _builtins[i] = glGetUniformLocation(program, kBuiltinNames[i]);
    }
    // Samplers point at their units once; the value never changes afterwards.
    uint32_t previous = GLStateCache::currentProgram();
    GLStateCache::useProgram(program);
    // Relies on the four sampler enumerators being consecutive. Samplers the program lacks have
    // location -1 and are skipped by the setter.
    for (int unit = 0; unit < 4; ++unit) setUniform1i(_builtins[kUniformSampler0 + unit], unit);
    // Building a program in the middle of a frame must not change which one is in use. With none
    // in use before, the new one stays current.
    if (previous != 0) GLStateCache::useProgram(previous);
    return true;
}

void GLProgram::use() const {
    GLStateCache::useProgram(_program);
}

// Remembers misses as well: a name the program lacks is stored as -1 and not asked for again.
// Entries stay valid because the program is linked once, in init().
int32_t GLProgram::getUniformLocation(const std::string& name) const {
    auto it = _locationByName.find(name);
    if (it != _locationByName.end()) return it->second;
    int32_t location = glGetUniformLocation(_program, name.c_str());
    _locationByName.emplace(name, location);
    return location;
}

int32_t GLProgram::getAttribLocation(const std::string& name) const {
    return glGetAttribLocation(_program, name.c_str());
}

void GLProgram::setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView) {
    if (_builtins[kUniformPMatrix] >= 0) setUniformMatrix4fv(_builtins[kUniformPMatrix], projection.m, 1);
    if (_builtins[kUniformMVMatrix] >= 0) setUniformMatrix4fv(_builtins[kUniformMVMatrix], modelView.m, 1);
    if (_builtins[kUniformMVPMatrix] >= 0) {
        Mat4 mvp = projection * modelView;
        setUniformMatrix4fv(_builtins[kUniformMVPMatrix], mvp.m, 1);
    }
    if (_builtins[kUniformTime] >= 0) {
        setUniform1f(_builtins[kUniformTime], static_cast<float>(Clock::nowSeconds()));
    }
}

// With an identity model-view, projection · model-view is the projection itself, so it is uploaded
// as u_MVPMatrix without a multiplication.
void GLProgram::setUniformsForWorldSpace(const Mat4& projection) {
    if (_builtins[kUniformPMatrix] >= 0) setUniformMatrix4fv(_builtins[kUniformPMatrix], projection.m, 1);
    if (_builtins[kUniformMVMatrix] >= 0) {
        setUniformMatrix4fv(_builtins[kUniformMVMatrix], Mat4::identity().m, 1);
    }
    if (_builtins[kUniformMVPMatrix] >= 0) setUniformMatrix4fv(_builtins[kUniformMVPMatrix], projection.m, 1);
    if (_builtins[kUniformTime] >= 0) {
        setUniform1f(_builtins[kUniformTime], static_cast<float>(Clock::nowSeconds()));
    }
}

// A location seen for the first time has an empty entry, whose size differs from any real value,
// so even a first value of 0 is uploaded. The comparison is by bytes: 0.0f and -0.0f count as
// different. After a true result the caller must upload, since the cache already holds the new
// value.
bool GLProgram::updateCache(int32_t location, const void* bytes, size_t size) {
    auto& cached = _uniformCache[location];
    if (cached.size() == size && std::memcmp(cached.data(), bytes, size) == 0) return false;
    cached.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    return true;
}

// GL uniform calls act on the program in use, so each setter makes this program current.
void GLProgram::setUniform1i(int32_t location, int value) {
    // The location is tested first, so negative locations never get a cache entry.
    if (location < 0 || !updateCache(location, &value, sizeof(value))) return;
    use();
    glUniform1i(location, value);
}

void GLProgram::setUniform1f(int32_t location, float value) {
    if (location < 0 || !updateCache(location, &value, sizeof(value))) return;
    use();
    glUniform1f(location, value);
}

void GLProgram::setUniform2f(int32_t location, float x, float y) {
    float v[2] = {x, y};
    if (location < 0 || !updateCache(location, v, sizeof(v))) return;
    use();
    glUniform2f(location, x, y);
}

void GLProgram::setUniform3f(int32_t location, float x, float y, float z) {
    float v[3] = {x, y, z};
    if (location < 0 || !updateCache(location, v, sizeof(v))) return;
    use();
    glUniform3f(location, x, y, z);
}

void GLProgram::setUniform4f(int32_t location, float x, float y, float z, float w) {
    float v[4] = {x, y, z, w};
    if (location < 0 || !updateCache(location, v, sizeof(v))) return;
    use();
    glUniform4f(location, x, y, z, w);
}

// The array is compared and cached as one block under the given location: 2 elements of 3
// components are 24 bytes, and a change in one float uploads all 6.
void GLProgram::setUniformfv(int32_t location, const float* values, int components, int count) {
    if (location < 0 || count <= 0 || components < 1 || components > 4) return;
    if (!updateCache(location, values, sizeof(float) * components * count)) return;
    use();
    switch (components) {
        case 1:
            glUniform1fv(location, count, values);
            break;
        case 2:
            glUniform2fv(location, count, values);
            break;
        case 3:
            glUniform3fv(location, count, values);
            break;
        // Only 4 is left here, as the check at the top admits 1 to 4.
        default:
            glUniform4fv(location, count, values);
            break;
    }
}

void GLProgram::setUniformMatrix4fv(int32_t location, const float* matrix, int count) {
    if (location < 0 || count <= 0) return;
    if (!updateCache(location, matrix, sizeof(float) * 16 * count)) return;
    use();
    // ES 2.0 accepts only GL_FALSE for transpose, so the 16 floats of each matrix must already be
    // in column-major order.
    glUniformMatrix4fv(location, count, GL_FALSE, matrix);
}

}  // namespace engine
