/*
 * Shadows the GL context's bindings and switches in one process-wide record and issues a GL call
 * only when a request differs from it. Each setter compares, then either counts a skip or updates
 * the record, calls GL and counts the change. Values start out unknown and become unknown again
 * through invalidate() or the forget functions, which forces the next request through. Some
 * getters ask GL when a value is unknown, and deleting an object also corrects the record, because
 * GL may hand the same name out again. The record is right only while it follows every GL change.
 */
#include "engine/renderer/GLStateCache.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace engine {

namespace {

// A value of ~0 means "unknown": the next request always reaches GL.
constexpr uint32_t kUnknown = 0xFFFFFFFFu;

// Switches are stored as uint32_t and not bool so that they have three states: 0, 1 and unknown.
struct State {
    uint32_t activeUnit = kUnknown;
    uint32_t textures[GLStateCache::kMaxTextureUnits];
    uint32_t program = kUnknown;
    uint32_t blendSrc = kUnknown;
    uint32_t blendDst = kUnknown;
    uint32_t blendEnabled = kUnknown;
    uint32_t blendEquation = kUnknown;
    uint32_t arrayBuffer = kUnknown;
    uint32_t elementBuffer = kUnknown;
    uint32_t framebuffer = kUnknown;
    uint32_t attribMask = kUnknown;
    uint32_t scissorEnabled = kUnknown;
    // Any four ints could be a real box, so a separate flag says whether the box is known. The box
    // contents mean nothing while the flag is false.
    bool scissorKnown = false;
    int scissorBox[4] = {0, 0, 0, 0};
    bool viewportKnown = false;
    int viewportBox[4] = {0, 0, 0, 0};

    // Filling every byte with 0xFF makes each 32-bit entry equal to kUnknown.
    State() { std::memset(textures, 0xFF, sizeof(textures)); }
};

State g_state;
GLStateCache::Counters g_counters;

// Upper bound of the loop in enableVertexAttribs(): mask bits 16 and above are ignored.
constexpr uint32_t kMaxAttribs = 16;

}  // namespace

void GLStateCache::invalidate() {
    // A fresh State has every field unknown. The counters are separate and keep running.
    g_state = State();
}

void GLStateCache::activeTexture(int unit) {
    // The range check comes before the cast, which would turn a negative unit into a huge one.
    // Calls here are not counted.
    if (unit < 0 || unit >= kMaxTextureUnits) return;
    if (g_state.activeUnit == static_cast<uint32_t>(unit)) return;
    g_state.activeUnit = static_cast<uint32_t>(unit);
    glActiveTexture(GL_TEXTURE0 + unit);
}

void GLStateCache::bindTexture2D(int unit, uint32_t texture) {
    if (unit < 0 || unit >= kMaxTextureUnits) return;
    // A skipped bind also leaves the active unit alone. Code that goes on to call GL on the active
    // unit's texture must not take it for granted that `unit` is active after this.
    if (g_state.textures[unit] == texture) {
        ++g_counters.skipped;
        return;
    }
    activeTexture(unit);
    g_state.textures[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    ++g_counters.textureBinds;
}

void GLStateCache::bindTexture2DNow(int unit, uint32_t texture) {
    if (unit < 0 || unit >= kMaxTextureUnits) return;
    // Forgetting both the active unit and the binding sends both GL calls through, so afterwards
    // `unit` is certainly active with this texture bound.
    g_state.activeUnit = kUnknown;
    g_state.textures[unit] = kUnknown;
    bindTexture2D(unit, texture);
}

uint32_t GLStateCache::boundTexture2D(int unit) {
    if (unit < 0 || unit >= kMaxTextureUnits) return 0;
    // 0 stands for both "nothing bound" and "unknown"; GL is not asked here.
    return g_state.textures[unit] == kUnknown ? 0 : g_state.textures[unit];
}

void GLStateCache::deleteTexture(uint32_t texture) {
    if (texture == 0) return;
    // Example: texture 5 is bound to unit 2 and deleted, then GL hands out 5 again for a new
    // texture. If the record still said 5, binding the new one to unit 2 would be skipped while GL
    // has 0 there.
    for (uint32_t& bound : g_state.textures) {
        // GL unbinds a deleted texture from every unit: the binding becomes 0.
        if (bound == texture) bound = 0;
    }
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

void GLStateCache::useProgram(uint32_t program) {
    if (g_state.program == program) {
        ++g_counters.skipped;
        return;
    }
    g_state.program = program;
    glUseProgram(program);
    ++g_counters.programBinds;
}

uint32_t GLStateCache::currentProgram() {
    // Returns 0 for an unknown program as well, which includes the time after the current program
    // was deleted.
    return g_state.program == kUnknown ? 0 : g_state.program;
}

void GLStateCache::deleteProgram(uint32_t program) {
    if (program == 0) return;
    // A program in use stays alive in GL until unbound, so forget it to force the next bind.
    if (g_state.program == program) g_state.program = kUnknown;
    glDeleteProgram(program);
}

void GLStateCache::blendFunc(uint32_t src, uint32_t dst) {
    // The ONE/ZERO pair writes the source unchanged, so it is expressed by switching blending off.
    // The remembered factors are kept then, as GL keeps them too: going from (ONE, ONE) to (ONE,
    // ZERO) and back costs one disable and one enable but no second glBlendFunc.
    bool enable = !(src == GL_ONE && dst == GL_ZERO);
    bool changed = false;
    if (g_state.blendEnabled != static_cast<uint32_t>(enable)) {
        g_state.blendEnabled = enable;
        if (enable)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        changed = true;
    }
    if (enable && (g_state.blendSrc != src || g_state.blendDst != dst)) {
        g_state.blendSrc = src;
        g_state.blendDst = dst;
        glBlendFunc(src, dst);
        changed = true;
    }
    // Enabling and changing the factors in one call counts as a single change.
    if (changed)
        ++g_counters.blendChanges;
    else
        ++g_counters.skipped;
}

void GLStateCache::getBlendFunc(uint32_t* outSrc, uint32_t* outDst) {
    // While blending is off the remembered factors may belong to an earlier pair, so the pair that
    // stands for "off" is returned.
    if (g_state.blendEnabled == 0) {
        *outSrc = GL_ONE;
        *outDst = GL_ZERO;
        return;
    }
    // blendFunc() stores both factors together, so testing one is enough. The answer from GL is
    // not recorded, so the next blendFunc() still goes through.
    if (g_state.blendSrc == kUnknown) {
        GLint src = GL_ONE, dst = GL_ZERO;
        glGetIntegerv(GL_BLEND_SRC_RGB, &src);
        glGetIntegerv(GL_BLEND_DST_RGB, &dst);
        *outSrc = static_cast<uint32_t>(src);
        *outDst = static_cast<uint32_t>(dst);
        return;
    }
    *outSrc = g_state.blendSrc;
    *outDst = g_state.blendDst;
}

void GLStateCache::blendEquation(uint32_t mode) {
    if (g_state.blendEquation == mode) {
        ++g_counters.skipped;
        return;
    }
    g_state.blendEquation = mode;
    glBlendEquation(mode);
    ++g_counters.blendChanges;
}

uint32_t GLStateCache::currentBlendEquation() {
    // Only the RGB equation is queried, and the result is not recorded; the next blendEquation()
    // therefore reaches GL and sets RGB and alpha alike.
    if (g_state.blendEquation == kUnknown) {
        GLint mode = GL_FUNC_ADD;
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &mode);
        return static_cast<uint32_t>(mode);
    }
    return g_state.blendEquation;
}

void GLStateCache::bindArrayBuffer(uint32_t buffer) {
    if (g_state.arrayBuffer == buffer) {
        ++g_counters.skipped;
        return;
    }
    g_state.arrayBuffer = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    ++g_counters.bufferBinds;
}

void GLStateCache::bindElementBuffer(uint32_t buffer) {
    if (g_state.elementBuffer == buffer) {
        ++g_counters.skipped;
        return;
    }
    g_state.elementBuffer = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    ++g_counters.bufferBinds;
}

void GLStateCache::deleteBuffer(uint32_t buffer) {
    if (buffer == 0) return;
    // GL resets a deleted buffer's bindings to 0 in the current context. The record follows, or a
    // new buffer that gets the same name would never be bound.
    if (g_state.arrayBuffer == buffer) g_state.arrayBuffer = 0;
    if (g_state.elementBuffer == buffer) g_state.elementBuffer = 0;
    GLuint name = buffer;
    glDeleteBuffers(1, &name);
}

void GLStateCache::bindFramebuffer(uint32_t framebuffer) {
    if (g_state.framebuffer == framebuffer) {
        ++g_counters.skipped;
        return;
    }
    g_state.framebuffer = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    ++g_counters.framebufferBinds;
}

uint32_t GLStateCache::currentFramebuffer() {
    // Unlike the blend queries this answer is recorded, so GL is asked once and later binds of the
    // same framebuffer are skipped.
    if (g_state.framebuffer == kUnknown) {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        g_state.framebuffer = static_cast<uint32_t>(bound);
    }
    return g_state.framebuffer;
}

void GLStateCache::deleteFramebuffer(uint32_t framebuffer) {
    // Name 0 is the default framebuffer, which cannot be deleted.
    if (framebuffer == 0) return;
    // Deleting the bound framebuffer makes GL fall back to the default one.
    if (g_state.framebuffer == framebuffer) g_state.framebuffer = 0;
    GLuint name = framebuffer;
    glDeleteFramebuffers(1, &name);
}

void GLStateCache::enableVertexAttribs(uint32_t mask) {
    if (g_state.attribMask == mask) {
        ++g_counters.skipped;
        return;
    }
    // Unknown: treat every low attribute as being in the opposite state, so each is set.
    uint32_t previous = g_state.attribMask == kUnknown ? (~mask & 0xFFu) : g_state.attribMask;
    // Only locations whose bit differs are touched: going from mask 0x03 to 0x05 disables location
    // 1 and enables location 2. From the unknown state, mask 0x07 gives a previous value of 0xF8,
    // so locations 0 to 2 are enabled and 3 to 7 disabled. Locations 8 to 15 are then touched only
    // if the mask asks for them.
    for (uint32_t i = 0; i < kMaxAttribs; ++i) {
        uint32_t bit = 1u << i;
        if (((previous ^ mask) & bit) == 0) continue;
        if (mask & bit)
            glEnableVertexAttribArray(i);
        else
            glDisableVertexAttribArray(i);
    }
    g_state.attribMask = mask;
    ++g_counters.attribChanges;
}

void GLStateCache::enableScissor(bool enabled) {
    if (g_state.scissorEnabled == static_cast<uint32_t>(enabled)) {
        ++g_counters.skipped;
        return;
    }
    g_state.scissorEnabled = enabled;
    if (enabled)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    ++g_counters.scissorChanges;
}

bool GLStateCache::isScissorEnabled() {
    if (g_state.scissorEnabled == kUnknown) {
        // Stored as exactly 0 or 1 so that it compares equal to the cast bool in enableScissor().
        g_state.scissorEnabled = glIsEnabled(GL_SCISSOR_TEST) ? 1u : 0u;
    }
    return g_state.scissorEnabled == 1u;
}

// Sets the box whether or not the test is enabled; GL keeps the two apart, and so does the record.
// Both kinds of change share one counter.
void GLStateCache::scissor(int x, int y, int width, int height) {
    int box[4] = {x, y, width, height};
    if (g_state.scissorKnown && std::memcmp(box, g_state.scissorBox, sizeof(box)) == 0) {
        ++g_counters.skipped;
        return;
    }
    std::memcpy(g_state.scissorBox, box, sizeof(box));
    g_state.scissorKnown = true;
    glScissor(x, y, width, height);
    ++g_counters.scissorChanges;
}

void GLStateCache::getScissor(int outBox[4]) {
    // Asks GL once and records the answer, so a save and restore of the box around other drawing
    // costs at most one query.
    if (!g_state.scissorKnown) {
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        for (int i = 0; i < 4; ++i) g_state.scissorBox[i] = box[i];
        g_state.scissorKnown = true;
    }
    std::memcpy(outBox, g_state.scissorBox, sizeof(g_state.scissorBox));
}

void GLStateCache::viewport(int x, int y, int width, int height) {
    int box[4] = {x, y, width, height};
    if (g_state.viewportKnown && std::memcmp(box, g_state.viewportBox, sizeof(box)) == 0) {
        ++g_counters.skipped;
        return;
    }
    std::memcpy(g_state.viewportBox, box, sizeof(box));
    g_state.viewportKnown = true;
    glViewport(x, y, width, height);
    ++g_counters.viewportChanges;
}

// Works like getScissor(): the first call after the viewport became unknown queries GL, later ones
// copy the record.
void GLStateCache::getViewport(int outBox[4]) {
    if (!g_state.viewportKnown) {
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, box);
        for (int i = 0; i < 4; ++i) g_state.viewportBox[i] = box[i];
        g_state.viewportKnown = true;
    }
    std::memcpy(outBox, g_state.viewportBox, sizeof(g_state.viewportBox));
}

void GLStateCache::forgetFramebuffer() {
    g_state.framebuffer = kUnknown;
}

void GLStateCache::forgetViewport() {
    g_state.viewportKnown = false;
}

void GLStateCache::forgetScissor() {
    // Covers the switch as well as the box, since outside code may have changed either.
    g_state.scissorEnabled = kUnknown;
    g_state.scissorKnown = false;
}

const GLStateCache::Counters& GLStateCache::counters() {
    // The reference shows the live counters; copy the struct to compare two moments.
    return g_counters;
}

void GLStateCache::resetCounters() {
    // Clears the statistics only. The remembered GL state stays valid.
    g_counters = Counters();
}

}  // namespace engine
